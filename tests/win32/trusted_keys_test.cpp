// The keys the user trusts in the native windows. Driven from another process: a list whose
// signer is unknown, its key imported with "Importer une clé…" (the open-file dialog, then the
// question box and "Oui"), the signature's line then valid; the trusted keys' window listing the
// key, its removal asked, Escape keeping it, "Oui" removing it, Escape closing the window. Made
// in this process, as a drop's handle must be: a key file dropped on the main window is asked
// about, not checked. The user's data folder is one of the test's own, which the program
// inherits.
#include "digest/openpgp_store.hpp"
#include "probe.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"

#include <atomic>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using probe::Place;
using probe::Shown;
using probe::TextOf;
using testing_support::Fixture;

constexpr const wchar_t* kListsKey = L"\u00c9diteur Listes <listes@example.org>, cl\u00e9 6377 "
                                     L"4859 9187 941D 1C0D 5205 653F CB52 EA04 D915";

const std::wstring kUnknownKeyLine = L"Signature non v\u00e9rifi\u00e9e : cl\u00e9 inconnue";
const std::wstring kValidLine = std::wstring(L"Signature valide : ") + kListsKey;

// Whether the control's text starts with that one.
bool Starts(HWND control, const std::wstring& start) {
    const std::wstring text = TextOf(control);
    return text.compare(0, start.size(), start) == 0;
}

struct ChildSearch {
    std::wstring windowClass, text;
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ChildSearch*>(data);
    if (IsWindowVisible(child) &&
        _wcsicmp(probe::ClassOf(child).c_str(), search->windowClass.c_str()) == 0 &&
        (search->text.empty() || TextOf(child) == search->text)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// A shown child (or grandchild) of that class, with that text when one is given.
HWND Child(HWND parent, const std::wstring& windowClass, const std::wstring& text = L"") {
    ChildSearch search{windowClass, text};
    EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A shown dialog box of the process whose texts hold that text.
HWND HoldingBox(DWORD process, const std::wstring& holding) {
    return probe::FindShown(process, L"#32770", [&](HWND box) {
        return probe::ChildTexts(box).find(holding) != std::wstring::npos;
    });
}

// The program's dialog box whose texts hold that text, once shown.
HWND Box(const probe::Program& program, const std::wstring& holding) {
    DWORD process = 0;
    GetWindowThreadProcessId(program.Window(), &process);
    HWND box = nullptr;
    probe::WaitFor([&] { return (box = HoldingBox(process, holding)) != nullptr; });
    return box;
}

bool Gone(const probe::Program& program, HWND box) {
    return probe::WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }) &&
           (program.Settle(), true);
}

int Rows(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

TEST(TrustedKeys, ImportedFromTheListWindowThenRemoved) {
    const testing_support::OwnDataFolder data;
    probe::TempFolder folder;
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"})
        folder.Write(name, "abc");
    const std::wstring list = folder.Write(L"MD5SUMS", Fixture("MD5SUMS"));
    folder.Write(L"MD5SUMS.sign", Fixture("MD5SUMS.sign"));
    const std::wstring key = folder.Write(L"editeur.asc", Fixture("lists.pgp"));
    probe::Program program(L"\"" + list + L"\"");
    using namespace win32::list;
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }));
    program.Settle();
    const HWND line = GetDlgItem(window, L_Signature);
    EXPECT_TRUE(Starts(line, kUnknownKeyLine)) << testing::PrintToString(TextOf(line));
    ASSERT_TRUE(Shown(window, B_ImportKey));
    ASSERT_TRUE(Shown(window, B_TrustedKeys));
    EXPECT_EQ(TextOf(GetDlgItem(window, B_ImportKey)), L"&Importer une cl\u00e9\u2026");
    EXPECT_EQ(TextOf(GetDlgItem(window, B_TrustedKeys)), L"&Cl\u00e9s de confiance\u2026");
    // The line at the left, its buttons at the right, the rows below them all.
    const RECT import = Place(window, B_ImportKey), keys = Place(window, B_TrustedKeys),
               text = Place(window, L_Signature);
    EXPECT_EQ(keys.right, 590);
    EXPECT_LT(import.right, keys.left);
    EXPECT_LT(text.right, import.left);
    EXPECT_EQ(import.top, 10);
    EXPECT_EQ(Place(window, LV_Entries).top, std::max(import.bottom, text.bottom) + 6);
    probe::SaveScreenshot(window, L"window-list-unknown-key.png");

    // Alt+I: the dialog, the key file named in it, then the question.
    program.Activate(window);
    probe::PressKey('I', false, false, true);
    const HWND dialog = Box(program, L"");
    ASSERT_NE(dialog, nullptr);
    const HWND name = Child(dialog, L"Edit");
    ASSERT_NE(name, nullptr);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(key.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND question = Box(program, L"Faire confiance");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(TextOf(question), L"Importer une cl\u00e9");
    EXPECT_NE(probe::ChildTexts(question).find(kListsKey), std::wstring::npos)
        << testing::PrintToString(probe::ChildTexts(question));
    probe::SaveScreenshot(question, L"window-key-question.png");
    const HWND yes = Child(question, L"Button", L"&Oui");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(Child(question, L"Button", L"&Non"), nullptr);
    probe::ClickAt(yes);
    ASSERT_TRUE(Gone(program, question));
    EXPECT_TRUE(probe::WaitFor([&] { return Starts(line, kValidLine); }))
        << testing::PrintToString(TextOf(line));
    EXPECT_FALSE(Shown(window, B_ImportKey));
    ASSERT_EQ(digest::openpgp::KeptKeys().size(), 1u);

    // Alt+C: the trusted keys' window, its key selected from the keyboard.
    program.Activate(window);
    probe::PressKey('C', false, false, true);
    const HWND trusted = probe::WaitForShown(program, win32::keys::WindowClass);
    ASSERT_NE(trusted, nullptr);
    EXPECT_EQ(TextOf(trusted), L"Cl\u00e9s de confiance");
    EXPECT_EQ(GetWindow(trusted, GW_OWNER), window);
    using namespace win32::keys;
    const HWND rows = GetDlgItem(trusted, LV_Keys);
    ASSERT_TRUE(probe::WaitFor([&] { return Rows(rows) == 1; }));
    EXPECT_EQ(probe::ListCellText(rows, 0, 0), kListsKey);
    EXPECT_EQ(TextOf(GetDlgItem(trusted, L_Keys)), L"Cl\u00e9s import\u00e9es :");
    EXPECT_FALSE(Shown(trusted, L_Keyrings)) << "Windows has no keyring of its own";
    const HWND remove = GetDlgItem(trusted, B_RemoveKey);
    EXPECT_FALSE(IsWindowEnabled(remove));
    program.Activate(trusted);
    EXPECT_EQ(program.Focus(), rows);
    probe::PressKey(VK_SPACE);
    ASSERT_TRUE(probe::WaitFor([&] { return IsWindowEnabled(remove) != FALSE; }));
    probe::SaveScreenshot(trusted, L"window-trusted-keys.png");

    // Alt+R asks; Escape keeps the key, "Oui" removes it.
    probe::PressKey('R', false, false, true);
    question = Box(program, L"Ne plus faire confiance");
    ASSERT_NE(question, nullptr);
    EXPECT_NE(probe::ChildTexts(question).find(kListsKey), std::wstring::npos);
    probe::PressKey(VK_ESCAPE);
    ASSERT_TRUE(Gone(program, question));
    EXPECT_EQ(Rows(rows), 1);
    EXPECT_EQ(digest::openpgp::KeptKeys().size(), 1u);
    program.Activate(trusted);
    probe::PressKey('R', false, false, true);
    question = Box(program, L"Ne plus faire confiance");
    ASSERT_NE(question, nullptr);
    probe::ClickAt(Child(question, L"Button", L"&Oui"));
    ASSERT_TRUE(Gone(program, question));
    EXPECT_TRUE(probe::WaitFor([&] { return Rows(rows) == 0; }));
    EXPECT_EQ(TextOf(GetDlgItem(trusted, L_Keys)), L"Aucune cl\u00e9 import\u00e9e");
    EXPECT_FALSE(IsWindowEnabled(remove));
    EXPECT_TRUE(digest::openpgp::KeptKeys().empty());
    // The list window hears of it: its signer is unknown again.
    EXPECT_TRUE(probe::WaitFor([&] { return Starts(line, kUnknownKeyLine); }))
        << testing::PrintToString(TextOf(line));

    program.Activate(trusted);
    probe::PressKey(VK_ESCAPE);
    EXPECT_TRUE(probe::WaitFor([&] { return !IsWindow(trusted); }));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(program.Close(), 0);
}

} // namespace

#include "own_window.hpp"

namespace {

// A key file dropped on the main window is asked about by name and whole fingerprint; Escape
// keeps nothing, and the file is not taken as one to check.
TEST(TrustedKeys, KeyFileDroppedOnTheMainWindow) {
    const testing_support::OwnDataFolder data;
    probe::TempFolder folder;
    const std::wstring path = folder.Write(L"editeur.gpg", Fixture("lists.pgp"));
    OwnWindow own;
    win32::MainWindow& window = own.window();

    // The box is modal on this thread: another one reads it and answers Escape's way.
    std::wstring asked;
    std::atomic<bool> answered{false};
    std::thread answer([&] {
        // The program's own dialog box, from another thread of it.
        HWND box = nullptr;
        if (probe::WaitFor([&] {
                return (box = HoldingBox(GetCurrentProcessId(), L"Faire confiance")) != nullptr;
            })) {
            asked = probe::ChildTexts(box);
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        }
        answered = true;
    });
    probe::DropFile(window.Handle(), path);
    own.RunUntil([&] { return answered.load(); }, 20000);
    answer.join();
    own.RunUntil([] { return false; }, 200); // what the answer posted
    EXPECT_NE(asked.find(kListsKey), std::wstring::npos) << testing::PrintToString(asked);
    EXPECT_TRUE(digest::openpgp::KeptKeys().empty());
    EXPECT_EQ(window.Text(win32::E_FileName), L"");
}

} // namespace
