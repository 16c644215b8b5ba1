// The running window driven from another process, with messages and real input: the check and
// its verdict, the modes, the indicator, the copy, the edit commands and their menu, the errors.
#include "probe.hpp"
#include "support/kept_key.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace win32;

// MD5 of "abc" (RFC 1321).
constexpr const wchar_t* AbcDigest = L"900150983cd24fb0d6963f7d28e17f72";

class WindowBehaviour : public testing::Test {
  protected:
    // Sets a field's text as an assistive tool does.
    void SetField(ControlId id, const std::wstring& text) {
        SendMessageW(program_.Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        program_.Settle();
    }
    void Click(ControlId id) {
        SendMessageW(program_.Control(id), BM_CLICK, 0, 0);
        program_.Settle();
    }
    bool Visible(ControlId id) { return program_.Read(id).visible; }
    bool Enabled(ControlId id) { return program_.Read(id).enabled; }
    // Types into the focused field and waits until the field has taken every character: the
    // change's handlers have then run.
    void Type(ControlId field, const std::wstring& text) {
        const std::size_t expected = program_.Text(field).size() + text.size();
        probe::TypeText(text);
        probe::WaitFor([&] { return program_.Text(field).size() == expected; }, 5000);
        program_.Settle();
    }
    void Focus(ControlId id) {
        probe::ClickAt(program_.Control(id));
        program_.Settle();
    }

    probe::TempFolder folder_;
    probe::Program program_;
};

TEST_F(WindowBehaviour, VerifyMatchThenMismatch) {
    const std::wstring file = folder_.Write(L"abc.txt", "abc");
    SetField(E_FileName, L"  " + file + L" ");
    EXPECT_FALSE(Enabled(B_Check)) << "no checksum yet";
    SetField(E_Checksum, L" 900150983CD24FB0D6963F7D28E17F72 ");
    EXPECT_TRUE(Enabled(B_Check));
    EXPECT_FALSE(Visible(L_NotHashMd5));

    Click(B_Check);
    ASSERT_TRUE(probe::WaitFor([&] { return Visible(I_Match); }));
    EXPECT_EQ(program_.Text(E_FileHash), AbcDigest);
    EXPECT_TRUE(Enabled(B_Copy));
    EXPECT_FALSE(Visible(I_NoMatch));
    EXPECT_EQ(program_.Text(L_Result),
              L"L'empreinte du fichier abc.txt, correspond bien au CheckSum entr\u00e9.");

    // One digit differs: a change clears the verdict, the check shows the red cross.
    SetField(E_Checksum, L"900150983cd24fb0d6963f7d28e17f73");
    EXPECT_FALSE(Visible(I_Match));
    EXPECT_EQ(program_.Text(E_FileHash), L"");
    EXPECT_FALSE(Enabled(B_Copy));
    Click(B_Check);
    ASSERT_TRUE(probe::WaitFor([&] { return Visible(I_NoMatch); }));
    EXPECT_FALSE(Visible(I_Match));
    EXPECT_EQ(program_.Text(L_Result),
              L"L'empreinte du fichier abc.txt, ne correspond pas au CheckSum entr\u00e9 !");
    probe::SaveScreenshot(program_.Window(), L"window-mismatch.png");
}

TEST_F(WindowBehaviour, ComputeUpperCaseAndCopy) {
    SetField(E_Checksum, L"abc");
    Click(RB_Calc);
    EXPECT_EQ(program_.Text(L_Title), L"Calcul de l'empreinte MD5 d'un fichier");
    EXPECT_EQ(program_.Text(L_FileName), L"Fichier dont l'empreinte MD5 est \u00e0 calculer");
    EXPECT_EQ(program_.Text(B_Check), L"Calculer");
    EXPECT_EQ(program_.Text(E_Checksum), L"") << "emptied on entering compute mode";
    EXPECT_FALSE(Enabled(E_Checksum));
    EXPECT_FALSE(Enabled(L_InputCheckSum));
    EXPECT_FALSE(Visible(L_NotHashMd5));

    SetField(E_FileName, folder_.Write(L"abc.txt", "abc"));
    EXPECT_TRUE(Enabled(B_Check)) << "the file alone is enough";
    Click(B_Check);
    ASSERT_TRUE(probe::WaitFor([&] { return Enabled(B_Copy); }));
    EXPECT_EQ(program_.Text(E_FileHash), AbcDigest);
    EXPECT_FALSE(Visible(I_Match));
    EXPECT_FALSE(Visible(I_NoMatch));

    Click(CB_Upcase);
    EXPECT_EQ(program_.Text(E_FileHash), L"900150983CD24FB0D6963F7D28E17F72");
    EXPECT_TRUE(Enabled(B_Copy));
    probe::EmptyTheClipboard();
    Click(B_Copy);
    EXPECT_EQ(probe::ClipboardText(), L"900150983CD24FB0D6963F7D28E17F72");
    probe::SaveScreenshot(program_.Window(), L"window-compute.png");

    // Held by another program, the clipboard cannot be opened: the error box, nothing copied.
    probe::SetClipboardText(L"avant");
    ASSERT_TRUE(OpenClipboard(nullptr));
    SendMessageTimeoutW(program_.Control(B_Copy), BM_CLICK, 0, 0, SMTO_NORMAL, 200, nullptr);
    HWND box = nullptr;
    EXPECT_TRUE(probe::WaitFor([&] { return (box = probe::FindShown(program_, L"#32770")); }));
    CloseClipboard();
    if (box != nullptr) {
        EXPECT_NE(probe::ChildTexts(box).find(L"Impossible d'ouvrir le Presse-papiers : "),
                  std::wstring::npos);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        probe::WaitFor([&] { return probe::FindShown(program_, L"#32770") == nullptr; });
    }
    EXPECT_EQ(probe::ClipboardText(), L"avant");

    // Back to verify mode: the checksum field empty and enabled, the button disabled.
    Click(RB_Check);
    EXPECT_EQ(program_.Text(L_Title), L"V\u00e9rification de l'empreinte MD5 d'un fichier");
    EXPECT_TRUE(Enabled(E_Checksum));
    EXPECT_FALSE(Enabled(B_Check));
    EXPECT_EQ(program_.Text(E_FileHash), L"");
}

// The indicator follows the typed checksum; a change of the file name hides it.
TEST_F(WindowBehaviour, IndicatorWhileTyping) {
    program_.Activate();
    Focus(E_Checksum);
    Type(E_Checksum, L"a");
    EXPECT_TRUE(Visible(L_NotHashMd5));
    EXPECT_TRUE(Visible(I_NotHashMd5));
    probe::SaveScreenshot(program_.Window(), L"window-invalid-checksum.png");
    Type(E_Checksum, L"bcdef0123456789abcdef012345678");
    EXPECT_TRUE(Visible(L_NotHashMd5)) << "31 digits";
    Type(E_Checksum, L"9");
    EXPECT_FALSE(Visible(L_NotHashMd5))
        << "32 digits: " << testing::PrintToString(program_.Text(E_Checksum));
    Type(E_Checksum, L"0");
    EXPECT_TRUE(Visible(L_NotHashMd5)) << "33 digits";
    Focus(E_FileName);
    Type(E_FileName, L"x");
    EXPECT_FALSE(Visible(L_NotHashMd5));
    EXPECT_FALSE(Visible(I_NotHashMd5));
}

// A file that vanishes before the click: the error box names it and says it no longer exists;
// no verdict, the window keeps what it showed.
TEST_F(WindowBehaviour, FileVanishedBeforeTheClick) {
    const std::wstring file = folder_.Write(L"gone.txt", "abc");
    SetField(E_FileName, file);
    SetField(E_Checksum, AbcDigest);
    ASSERT_TRUE(Enabled(B_Check));
    DeleteFileW(file.c_str());
    SendMessageTimeoutW(program_.Control(B_Check), BM_CLICK, 0, 0, SMTO_NORMAL, 200, nullptr);
    HWND box = nullptr;
    ASSERT_TRUE(probe::WaitFor([&] { return (box = probe::FindShown(program_, L"#32770")); }));
    const std::wstring message = probe::ChildTexts(box);
    EXPECT_NE(message.find(file), std::wstring::npos) << "names the file";
    EXPECT_NE(message.find(L"n'existe plus"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(probe::WaitFor([&] { return probe::FindShown(program_, L"#32770") == nullptr; }));
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileHash), L"");
    EXPECT_FALSE(Visible(I_NoMatch));
    EXPECT_FALSE(Visible(I_Match));
}

// A SHA-256 checksum: "Vérifier" enabled, the title names it, and the verdict.
TEST_F(WindowBehaviour, ASha256ChecksumIsChecked) {
    const std::wstring file = folder_.Write(L"abc.txt", "abc");
    SetField(E_FileName, file);
    SetField(E_Checksum, L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(program_.Text(L_Title), L"V\u00e9rification de l'empreinte SHA-256 d'un fichier");
    EXPECT_EQ(program_.Text(L_InputCheckSum), L"Entrez le checksum SHA-256 du fichier d'origine");
    ASSERT_TRUE(Enabled(B_Check));
    Click(B_Check);
    ASSERT_TRUE(probe::WaitFor([&] { return Visible(I_Match); }));
    EXPECT_EQ(program_.Text(L_Result), L"L'empreinte SHA-256 du fichier abc.txt, correspond bien "
                                       L"au CheckSum entr\u00e9.");
}

// A file another process holds without sharing: the error box, titled with the application
// title, with the system's text; the window keeps what it showed.
TEST_F(WindowBehaviour, FileHeldWithoutSharing) {
    const std::wstring file = folder_.Write(L"held.txt", "abc");
    SetField(E_FileName, file);
    SetField(E_Checksum, AbcDigest);
    const HANDLE held =
        CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SendMessageTimeoutW(program_.Control(B_Check), BM_CLICK, 0, 0, SMTO_NORMAL, 200, nullptr);
    HWND box = nullptr;
    ASSERT_TRUE(probe::WaitFor([&] { return (box = probe::FindShown(program_, L"#32770")); }));
    wchar_t title[64] = {};
    GetWindowTextW(box, title, 64);
    EXPECT_STREQ(title, L"empreinte") << "the program file's name up to its first full stop";
    const std::wstring message = probe::ChildTexts(box);
    EXPECT_NE(message.find(file), std::wstring::npos) << "names the file";
    EXPECT_NE(message.find(L"."), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(probe::WaitFor([&] { return probe::FindShown(program_, L"#32770") == nullptr; }));
    CloseHandle(held);
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileHash), L"");
    EXPECT_FALSE(Visible(I_NoMatch));
    EXPECT_TRUE(IsWindowVisible(program_.Window())) << "the window goes on";
}

// Every way text enters a field goes through the cleaned paste: CR LF taken out, the caret at
// the end.
TEST_F(WindowBehaviour, PasteByEveryWay) {
    program_.Activate();
    Focus(E_FileName);
    const HWND field = program_.Control(E_FileName);
    struct Way {
        const char* name;
        void (*paste)(HWND);
    };
    const Way ways[] = {
        {"Ctrl+V", [](HWND) { probe::PressKey('V', true); }},
        {"Shift+Insert", [](HWND) { probe::PressKey(VK_INSERT, false, true); }},
        {"WM_PASTE from another program", [](HWND f) { SendMessageW(f, WM_PASTE, 0, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SetField(E_FileName, L"abcdef");
        SendMessageW(field, EM_SETSEL, 2, 4);
        probe::SetClipboardText(L"1 a\r\n2");
        way.paste(field);
        probe::WaitFor([&] { return program_.Text(E_FileName) != L"abcdef"; }, 5000);
        program_.Settle();
        EXPECT_EQ(program_.Text(E_FileName), L"ab1 a2ef");
        DWORD start = 0, end = 0;
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 8u);
        EXPECT_EQ(end, 8u);
    }
    // A whole text from another program: cleaned too.
    SetField(E_FileName, L"x\r\ny");
    EXPECT_EQ(program_.Text(E_FileName), L"xy");

    // Ctrl+V while the clipboard holds no text: the paste action is disabled, nothing happens.
    SetField(E_FileName, L"abcdef");
    SendMessageW(field, EM_SETSEL, 2, 4);
    probe::EmptyTheClipboard();
    probe::PressKey('V', true);
    Sleep(300);
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileName), L"abcdef");
}

// Typing then Ctrl+Z takes the typing back; the menu's "Coller" runs the cleaned paste.
TEST_F(WindowBehaviour, UndoAndTheEditMenu) {
    program_.Activate();
    Focus(E_Checksum);
    Type(E_Checksum, L"12");
    EXPECT_EQ(program_.Text(E_Checksum), L"12");
    probe::PressKey('Z', true);
    probe::WaitFor([&] { return program_.Text(E_Checksum).empty(); }, 5000);
    program_.Settle();
    EXPECT_EQ(program_.Text(E_Checksum), L"");
    EXPECT_FALSE(Visible(L_NotHashMd5)) << "the undo is a change like any other";

    probe::SetClipboardText(L"ab\r\ncd");
    probe::ClickAt(program_.Control(E_Checksum), true);
    HWND menu = nullptr;
    ASSERT_TRUE(probe::WaitFor([&] { return (menu = probe::FindShown(program_, L"#32768")); }));
    probe::SaveScreenshot(program_.Window(), L"window-menu.png");
    // Up from the top: "Tout sélectionner", then "Coller".
    probe::PressKey(VK_UP);
    probe::PressKey(VK_UP);
    probe::PressKey(VK_RETURN);
    probe::WaitFor([&] { return !program_.Text(E_Checksum).empty(); }, 5000);
    program_.Settle();
    EXPECT_EQ(program_.Text(E_Checksum), L"abcd");
    EXPECT_TRUE(Visible(L_NotHashMd5));

    // From the keyboard too.
    probe::PressKey(VK_F10, false, true);
    EXPECT_TRUE(probe::WaitFor([&] { return probe::FindShown(program_, L"#32768"); }, 5000))
        << "Shift+F10";
    probe::PressKey(VK_ESCAPE);
    ASSERT_TRUE(probe::WaitFor([&] { return !probe::FindShown(program_, L"#32768"); }, 5000));
    probe::PressKey(VK_APPS);
    EXPECT_TRUE(probe::WaitFor([&] { return probe::FindShown(program_, L"#32768"); }, 5000))
        << "the menu key";
    probe::PressKey(VK_ESCAPE);
}

// The digest field: read-only to pastes and to other programs, no context menu, but its text
// can be selected and copied.
TEST_F(WindowBehaviour, ReadOnlyDigestField) {
    SetField(E_FileName, folder_.Write(L"abc.txt", "abc"));
    Click(RB_Calc);
    Click(B_Check);
    ASSERT_TRUE(probe::WaitFor([&] { return Enabled(B_Copy); }));
    const HWND hash = program_.Control(E_FileHash);
    SetField(E_FileHash, L"something else");
    SendMessageW(hash, WM_PASTE, 0, 0);
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileHash), AbcDigest);

    program_.Activate();
    probe::ClickAt(hash, true);
    program_.Settle();
    EXPECT_EQ(program_.Focus(), hash) << "a right click gives it the focus";
    EXPECT_EQ(probe::FindShown(program_, L"#32768"), nullptr) << "no menu";
    SendMessageW(hash, EM_SETSEL, 0, 6);
    probe::EmptyTheClipboard();
    probe::PressKey('C', true);
    probe::WaitFor([&] { return probe::ClipboardText() == L"900150"; }, 5000);
    EXPECT_EQ(probe::ClipboardText(), L"900150");
}

// A file named on the command line, with a name outside ASCII, is chosen at start.
TEST(WindowCommandLine, FileNamedAtStart) {
    probe::TempFolder folder;
    const std::wstring file = folder.Write(L"\u00e9t\u00e9 \u65e5\u672c.txt", "abc");
    probe::Program program(L"\"" + file + L"\"");
    EXPECT_EQ(program.Text(E_FileName), file);
    EXPECT_FALSE(program.Read(B_Check).enabled) << "no checksum yet";
}

// The result's line below the fields, read from the other process: every line of its text
// inside its box, wrapped as the window wraps it in its font (Arial of 15 pixels at 96 dpi),
// and the box clear of the controls around it.
void ExpectResultWhole(const probe::Program& program) {
    const HWND label = program.Control(L_Result);
    const RECT box = probe::Place(program.Window(), L_Result);
    const RECT needed = probe::TextBox(label, 15, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL,
                                       box.right - box.left);
    EXPECT_LE(needed.bottom, box.bottom - box.top) << testing::PrintToString(probe::TextOf(label));
    EXPECT_LE(needed.right, box.right - box.left) << testing::PrintToString(probe::TextOf(label));
    for (const ControlId other :
         {E_FileHash, Label3, CB_Upcase, I_Match, I_NoMatch, L_copy, P_Buttons}) {
        EXPECT_FALSE(probe::Overlap(box, probe::Place(program.Window(), other))) << other;
    }
}

// A file named at start with a signed MD5SUMS beside it: the result's line says where the
// checksum was read and what the list's signature is, on two lines or more (the signer unknown,
// or the list altered since its trusted signer signed it); after the check, an altered list's
// verdict adds a second line. Each time every line is whole in its box.
TEST(WindowCommandLine, SignedListBesideTheFile) {
    const std::wstring found = L"Checksum lu dans MD5SUMS\n";
    const std::wstring verdict =
        L"L'empreinte du fichier a.txt, correspond bien au CheckSum entr\u00e9.";
    struct Case {
        bool altered;
        std::wstring signature, afterCheck;
        const wchar_t* screenshot;
    };
    const Case cases[] = {
        {false,
         L"Signature non v\u00e9rifi\u00e9e : cl\u00e9 inconnue 6377 4859 9187 941D 1C0D 5205 "
         L"653F CB52 EA04 D915 ; importez la cl\u00e9 de l'\u00e9diteur apr\u00e8s avoir "
         L"compar\u00e9 son empreinte avec celle de son site",
         verdict, L"window-list-beside-unknown-key.png"},
        {true, L"Signature INVALIDE : la liste a \u00e9t\u00e9 modifi\u00e9e depuis sa signature",
         verdict + L"\nAttention : ce checksum vient d'une liste non authentique, dont la "
                   L"signature est INVALIDE.",
         L"window-list-beside-altered.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altered ? "altered list" : "unknown key");
        // The altered list's signer is trusted, so that its signature is found invalid.
        std::optional<testing_support::OwnDataFolder> noKey;
        std::optional<testing_support::KeptKey> signer;
        if (c.altered)
            signer.emplace(testing_support::kOpenPgpFixtures / "lists.pgp");
        else
            noKey.emplace();
        probe::TempFolder folder;
        const std::wstring file = folder.Write(L"a.txt", "abc");
        std::string list = testing_support::Fixture("MD5SUMS");
        if (c.altered)
            list.replace(list.find("00000000000000000000000000000000"), 32,
                         "00000000000000000000000000000001");
        folder.Write(L"MD5SUMS", list);
        folder.Write(L"MD5SUMS.sign", testing_support::Fixture("MD5SUMS.sign"));
        probe::Program program(L"\"" + file + L"\"");
        ASSERT_TRUE(probe::WaitFor([&] { return program.Text(L_Result) == found + c.signature; }))
            << testing::PrintToString(program.Text(L_Result));
        EXPECT_EQ(program.Text(E_Checksum), AbcDigest);
        ExpectResultWhole(program);
        probe::SaveScreenshot(program.Window(), c.screenshot);

        SendMessageW(program.Control(B_Check), BM_CLICK, 0, 0);
        ASSERT_TRUE(probe::WaitFor([&] { return program.Read(I_Match).visible; }));
        program.Settle();
        EXPECT_EQ(program.Text(L_Result), c.afterCheck);
        ExpectResultWhole(program);
        if (c.altered)
            probe::SaveScreenshot(program.Window(), L"window-list-beside-altered-checked.png");
        EXPECT_EQ(program.Close(), 0);
    }
}

} // namespace

namespace {

// A long read shows the progress window; while it runs the window takes nothing, and "Annuler",
// or Escape pressed on the keyboard, stops the check and leaves the window as before.
TEST_F(WindowBehaviour, CancelDuringALongRead) {
    const std::wstring file = folder_.WriteEmpty(L"big.bin", 2LL << 30);
    Click(RB_Calc);
    SetField(E_FileName, file);
    ASSERT_TRUE(Enabled(B_Check));
    Click(B_Check);

    // Refused meanwhile: another program's text, a click on a mode button, typing.
    SetField(E_FileName, L"autre");
    Click(RB_Check);
    program_.Activate();
    probe::ClickAt(program_.Control(E_FileName));
    probe::TypeText(L"x");
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileName), file);
    EXPECT_EQ(SendMessageW(program_.Control(RB_Calc), BM_GETCHECK, 0, 0), BST_CHECKED);

    HWND progress = nullptr;
    ASSERT_TRUE(probe::WaitFor([&] {
        return (progress = probe::FindShown(program_, L"DigestProgress"));
    })) << "shown after half a second";
    probe::SaveScreenshot(progress, L"window-progress.png");
    SendMessageW(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(probe::WaitFor([&] { return !IsWindowVisible(progress); }));
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileHash), L"");
    EXPECT_FALSE(Enabled(B_Copy));
    EXPECT_TRUE(Enabled(B_Check));
    SetField(E_FileName, L"autre");
    EXPECT_EQ(program_.Text(E_FileName), L"autre") << "input taken again";

    // Once more, cancelled by the key.
    SetField(E_FileName, file);
    Click(B_Check);
    ASSERT_TRUE(
        probe::WaitFor([&] { return (progress = probe::FindShown(program_, L"DigestProgress")); }));
    SetForegroundWindow(progress); // the key goes where the system sends the keyboard's input
    probe::PressKey(VK_ESCAPE);
    ASSERT_TRUE(probe::WaitFor([&] { return !IsWindowVisible(progress); }))
        << "Escape cancels the check";
    program_.Settle();
    EXPECT_EQ(program_.Text(E_FileHash), L"");
    EXPECT_TRUE(Enabled(B_Check));
}

} // namespace
