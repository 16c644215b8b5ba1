// The list window driven from another process: a list of three files named on the command line
// (one matching, one not, one missing) with its rows, summary and report, the keyboard, a
// cancel while a long file is read with the main window refusing input meanwhile, its places
// at 96 and 144 dpi, a clear-signed list, and a list of twenty thousand entries.
#include "probe.hpp"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace win32::list;

// MD5 of "abc" (RFC 1321).
constexpr const char* AbcDigest = "900150983cd24fb0d6963f7d28e17f72";

using probe::Place;
using probe::Shown;
using probe::TextOf;

std::wstring Summary(int match, int mismatch, int missing, int cancelled = 0) {
    std::wstring summary = L"Correspondent : " + std::to_wstring(match) +
                           L" \u00b7 Ne correspondent pas : " + std::to_wstring(mismatch) +
                           L" \u00b7 Absents : " + std::to_wstring(missing) +
                           L" \u00b7 Illisibles : 0";
    if (cancelled > 0)
        summary += L" \u00b7 Annul\u00e9s : " + std::to_wstring(cancelled);
    return summary;
}

// a.txt matches, b.txt does not, c.txt is missing; the list is named on the command line.
TEST(ListWindow, ThreeFilesFromTheCommandLine) {
    probe::TempFolder folder;
    folder.Write(L"a.txt", "abc");
    folder.Write(L"b.txt", "abd");
    std::string lines;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        lines += std::string(AbcDigest) + "  " + name + "\n";
    const std::wstring list = folder.Write(L"MD5SUMS", lines);
    probe::Program program(L"\"" + list + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }));
    program.Settle();

    EXPECT_EQ(TextOf(window), L"V\u00e9rification d'une liste de checksums");
    EXPECT_EQ(GetWindow(window, GW_OWNER), program.Window());
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Summary)), Summary(1, 1, 1));
    const HWND rows = GetDlgItem(window, LV_Entries);
    EXPECT_EQ(probe::ClassOf(rows), WC_LISTVIEWW);
    EXPECT_EQ(GetWindowLongW(rows, GWL_STYLE) & (LVS_TYPEMASK | LVS_OWNERDATA),
              LVS_REPORT | LVS_OWNERDATA);
    ASSERT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 3);
    const wchar_t* expected[3][2] = {
        {L"a.txt", L"Correspond"}, {L"b.txt", L"Ne correspond pas"}, {L"c.txt", L"Absent"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(probe::ListCellText(rows, row, column), expected[row][column])
                << "row " << row << ", column " << column;
    EXPECT_EQ(SendMessageW(GetDlgItem(window, PB_List), PBM_GETPOS, 0, 0), 1000);
    EXPECT_FALSE(Shown(window, L_Signature));
    EXPECT_FALSE(Shown(window, B_Cancel));
    EXPECT_TRUE(Shown(window, B_CopyReport));
    EXPECT_TRUE(Shown(window, B_Close));
    EXPECT_EQ(TextOf(GetDlgItem(window, B_CopyReport)), L"Copier le &rapport");
    EXPECT_EQ(TextOf(GetDlgItem(window, B_Close)), L"&Fermer");
    EXPECT_TRUE(program.Text(win32::E_FileName).empty()) << "the list fills no field";

    // Its places at 96 dpi: the rows at the top, the buttons at the bottom right.
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 420);
    const RECT close = Place(window, B_Close), copy = Place(window, B_CopyReport);
    EXPECT_EQ(close.right, 590);
    EXPECT_EQ(close.bottom - close.top, 25);
    EXPECT_LT(copy.right, close.left);
    EXPECT_EQ(Place(window, LV_Entries).top, 10);

    // Alt+R copies the report, each line ended as Windows' programs expect.
    program.Activate(window);
    probe::EmptyTheClipboard();
    probe::PressKey('R', false, false, true);
    const std::wstring report = L"a.txt : correspond\r\nb.txt : ne correspond pas\r\n"
                                L"c.txt : absent\r\n" +
                                Summary(1, 1, 1) + L"\r\n";
    EXPECT_TRUE(probe::WaitFor([&] { return probe::ClipboardText() == report; }))
        << "clipboard: " << testing::PrintToString(probe::ClipboardText());
    // Ctrl+C in the rows copies those selected: the first two.
    probe::ClickAt(rows);
    program.Settle();
    probe::PressKey(VK_HOME);
    probe::PressKey(VK_DOWN, false, true);
    probe::PressKey('C', true);
    EXPECT_TRUE(probe::WaitFor([&] {
        return probe::ClipboardText() == L"a.txt : correspond\r\nb.txt : ne correspond pas\r\n";
    })) << "clipboard: "
        << testing::PrintToString(probe::ClipboardText());
    probe::SaveScreenshot(window, L"window-list.png");
    // Tab goes from the rows to the buttons and back round; Enter presses the focused button.
    probe::PressKey(VK_TAB);
    EXPECT_TRUE(
        probe::WaitFor([&] { return program.Focus() == GetDlgItem(window, B_CopyReport); }));
    probe::EmptyTheClipboard();
    probe::PressKey(VK_RETURN);
    EXPECT_TRUE(probe::WaitFor([&] { return probe::ClipboardText() == report; }));
    EXPECT_TRUE(IsWindow(window));
    probe::PressKey(VK_TAB, false, true);
    EXPECT_TRUE(probe::WaitFor([&] { return program.Focus() == rows; }));
    probe::PressKey(VK_TAB, false, true);
    EXPECT_TRUE(probe::WaitFor([&] { return program.Focus() == GetDlgItem(window, B_Close); }));

    // Alt+F closes it; the main window stays.
    probe::PressKey('F', false, false, true);
    EXPECT_TRUE(probe::WaitFor([&] { return !IsWindow(window); }));
    EXPECT_TRUE(IsWindowVisible(program.Window()));
    EXPECT_EQ(program.Close(), 0);
}

// While a long file is read the main window takes no input; Escape cancels the check and
// shows how far it went, the main window takes input again, and Escape closes the window.
TEST(ListWindow, EscapeCancelsThenCloses) {
    probe::TempFolder folder;
    folder.Write(L"a.txt", "abc");
    folder.WriteEmpty(L"big.bin", 8LL << 30); // read for a good while
    const std::wstring list =
        folder.Write(L"MD5SUMS", std::string(AbcDigest) + "  big.bin\n" + AbcDigest + "  a.txt\n");
    probe::Program program(L"\"" + list + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    const HWND rows = GetDlgItem(window, LV_Entries);
    ASSERT_TRUE(probe::WaitFor([&] {
        return TextOf(GetDlgItem(window, L_Reading)).find(L"big.bin") != std::wstring::npos;
    }));
    EXPECT_EQ(probe::ListCellText(rows, 0, 1), L"En cours");
    probe::SaveScreenshot(window, L"window-list-running.png");
    EXPECT_TRUE(Shown(window, B_Cancel));
    EXPECT_FALSE(Shown(window, B_Close));

    // Refused meanwhile: another program's text, a click on a mode button.
    SendMessageW(program.Control(win32::E_Checksum), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));
    SendMessageW(program.Control(win32::RB_Calc), BM_CLICK, 0, 0);
    program.Settle();
    EXPECT_EQ(program.Text(win32::E_Checksum), L"");
    EXPECT_EQ(SendMessageW(program.Control(win32::RB_Check), BM_GETCHECK, 0, 0), BST_CHECKED);

    program.Activate(window);
    probe::PressKey(VK_ESCAPE);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }));
    program.Settle();
    const std::wstring summary = TextOf(GetDlgItem(window, L_Summary));
    EXPECT_TRUE(summary == Summary(0, 0, 0, 2) || summary == Summary(1, 0, 0, 1))
        << testing::PrintToString(summary);
    EXPECT_EQ(probe::ListCellText(rows, 0, 1), L"Annul\u00e9");
    EXPECT_LT(SendMessageW(GetDlgItem(window, PB_List), PBM_GETPOS, 0, 0), 1000);
    EXPECT_FALSE(Shown(window, B_Cancel));
    EXPECT_TRUE(Shown(window, B_CopyReport));
    EXPECT_TRUE(TextOf(GetDlgItem(window, L_Reading)).empty());

    SendMessageW(program.Control(win32::E_Checksum), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));
    program.Settle();
    EXPECT_EQ(program.Text(win32::E_Checksum), L"0") << "input taken again";

    program.Activate(window);
    probe::PressKey(VK_ESCAPE);
    EXPECT_TRUE(probe::WaitFor([&] { return !IsWindow(window); }));
    EXPECT_EQ(program.Close(), 0);
}

// Closing the program while a list is checked cancels the check: the program ends at once.
TEST(ListWindow, ClosingTheProgramWhileItChecks) {
    probe::TempFolder folder;
    folder.WriteEmpty(L"big.bin", 8LL << 30);
    const std::wstring list = folder.Write(L"MD5SUMS", std::string(AbcDigest) + "  big.bin\n" +
                                                           AbcDigest + "  autre.bin\n");
    probe::Program program(L"\"" + list + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(probe::WaitFor([&] {
        return TextOf(GetDlgItem(window, L_Reading)).find(L"big.bin") != std::wstring::npos;
    }));
    EXPECT_EQ(program.Close(), 0);
}

// At 144 dpi every place and size is half as large again; a clear-signed list whose signature
// block is broken shows the line that says so above the rows, beside the trusted keys' button,
// and is not authentic.
TEST(ListWindow, ClearSignedAt144Dpi) {
    const probe::SystemDpi dpi(144);
    probe::TempFolder folder;
    folder.Write(L"a.txt", "abc");
    const std::wstring list = folder.Write(
        L"MD5SUMS", "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" +
                        std::string(AbcDigest) + "  a.txt\n" + AbcDigest +
                        "  b.txt\n-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAd\n=abcd\n"
                        "-----END PGP SIGNATURE-----\n");
    probe::Program program(L"\"" + list + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }));
    program.Settle();
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Summary)),
              Summary(1, 0, 1) + L" \u00b7 liste non authentique");
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 900);
    EXPECT_EQ(client.bottom, 630);
    const RECT close = Place(window, B_Close);
    EXPECT_EQ(close.right, 885);
    EXPECT_EQ(close.bottom - close.top, 38);
    ASSERT_TRUE(Shown(window, L_Signature));
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Signature)),
              L"Signature INVALIDE : la liste a \u00e9t\u00e9 alt\u00e9r\u00e9e hors de sa "
              L"partie sign\u00e9e");
    // One line, beside "Clés de confiance…" (no key to import), both above the rows.
    const RECT signature = Place(window, L_Signature), keys = Place(window, B_TrustedKeys);
    EXPECT_FALSE(Shown(window, B_ImportKey));
    EXPECT_EQ(keys.top, 15);
    EXPECT_EQ(keys.right, 885);
    EXPECT_EQ(keys.bottom - keys.top, 38);
    EXPECT_EQ(signature.bottom - signature.top, 24);
    EXPECT_EQ(signature.top, 15 + (38 - 24) / 2) << "centred on the button";
    EXPECT_LT(signature.right, keys.left);
    EXPECT_EQ(Place(window, LV_Entries).top, keys.bottom + 9);
    probe::SaveScreenshot(window, L"window-list-144dpi.png");
}

// A list longer than the main window reads is read by its check: twenty thousand rows, which
// the list asks for only as it shows them.
TEST(ListWindow, TwentyThousandEntries) {
    probe::TempFolder folder;
    folder.Write(L"a.txt", "abc");
    std::string lines = std::string(AbcDigest) + "  a.txt\n";
    constexpr int kAbsent = 20000;
    for (int i = 0; i < kAbsent; ++i)
        lines += std::string(AbcDigest) + "  photos/IMG_" + std::to_string(100000 + i) + ".jpg\n";
    const std::wstring list = folder.Write(L"MD5SUMS", lines);
    probe::Program program(L"\"" + list + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }, 60000));
    program.Settle();
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Summary)), Summary(1, 0, kAbsent));
    const HWND rows = GetDlgItem(window, LV_Entries);
    EXPECT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), kAbsent + 1);
    EXPECT_EQ(probe::ListCellText(rows, kAbsent, 0), L"photos/IMG_119999.jpg");
    EXPECT_EQ(probe::ListCellText(rows, kAbsent, 1), L"Absent");
    EXPECT_EQ(SendMessageW(GetDlgItem(window, PB_List), PBM_GETPOS, 0, 0), 1000);
}

} // namespace
