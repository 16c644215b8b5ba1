// The creation window driven from another process: opened by --create-list FOLDER, its controls
// by their names, the algorithm chosen with keys, a list created with Enter on "Créer", saved
// with Enter on "Enregistrer" and copied with its access key, then read back clean by the
// system's own sha256sum in its folder (names with spaces, a subfolder, letters outside ASCII);
// Enter in the choice of algorithm starting a creation, and Escape cancelling it, which writes
// nothing, then closing the window.
#include "probe.hpp"

#include <commctrl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace win32::creation;

using probe::ClassOf;
using probe::Inside;
using probe::Overlap;
using probe::Place;
using probe::Shown;
using probe::TextOf;

// Every setting and the rows inside the window, none over another, each text whole in its
// control at the window's resolution.
void ExpectLaidOut(HWND window, int dpi) {
    RECT client;
    GetClientRect(window, &client);
    const int controls[] = {L_Algorithm,    CB_Algorithm,     L_Form,       CB_Form,
                            L_ListName,     E_ListName,       L_ListFolder, E_ListFolder,
                            B_ChooseFolder, CB_IncludeHidden, B_Start,      LV_Files};
    for (const int a : controls) {
        const RECT placed = Place(window, a);
        EXPECT_TRUE(Inside(placed, client)) << a;
        for (const int b : controls)
            if (a < b) {
                EXPECT_FALSE(Overlap(placed, Place(window, b))) << a << " and " << b;
            }
    }
    // The captions' and buttons' words, measured in the window's own font.
    const int fontPixels = MulDiv(11, dpi, 96);
    for (const int id : {L_Algorithm, L_Form, L_ListName, L_ListFolder, B_ChooseFolder,
                         CB_IncludeHidden, B_Start}) {
        const HWND control = GetDlgItem(window, id);
        const RECT needed = probe::TextBox(control, fontPixels, DT_SINGLELINE);
        const RECT placed = Place(window, id);
        // A check box's own box takes about a line's height beside its words.
        const int room = (placed.right - placed.left) -
                         (id == CB_IncludeHidden ? placed.bottom - placed.top : 0);
        EXPECT_LE(needed.right, room) << testing::PrintToString(TextOf(control));
        EXPECT_LE(needed.bottom, placed.bottom - placed.top)
            << testing::PrintToString(TextOf(control));
    }
}

// Tab pressed until the control has the focus, at most once round the window.
bool TabOnTo(const probe::Program& program, HWND control) {
    for (int tab = 0; tab < 12 && program.Focus() != control; ++tab) {
        probe::PressKey(VK_TAB);
        program.Settle();
    }
    return program.Focus() == control;
}

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// UTF-8 lines as the clipboard holds them: UTF-16, each line ended with "\r\n".
std::wstring WithCarriageReturns(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    std::wstring lines;
    for (const wchar_t c : wide) {
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    return lines;
}

// The system's own path of a file under wine; nothing on Windows itself.
std::optional<std::string> UnixPath(const std::wstring& path) {
    using Convert = char* (*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr)
        return std::nullopt;
    char* unix = convert(path.c_str());
    if (unix == nullptr)
        return std::nullopt;
    std::string text = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

// What a command of the system under wine printed, run by its shell in the folder, and whether
// it exited with 0. wine starts the system's programs as its own, but gives no handle to wait
// on: the shell writes its status last, and the probe waits for it.
struct Ran {
    bool exited = false;
    int status = -1;
    std::string output;
};
Ran RunSystemCommand(const std::string& folder, const std::string& command) {
    const probe::TempFolder scratch;
    const auto where = UnixPath(scratch.Path());
    Ran ran;
    if (!where)
        return ran;
    const std::string script = "cd '" + folder + "' && " + command + " >'" + *where +
                               "/output' 2>&1; echo $? >'" + *where + "/status.tmp' && mv '" +
                               *where + "/status.tmp' '" + *where + "/status'";
    std::wstring line = L"Z:\\bin\\sh -c \"";
    for (const char c : script) {
        if (c == '"')
            line += L'\\';
        line += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    line += L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return ran;
    for (HANDLE handle : {process.hThread, process.hProcess})
        if (handle != nullptr)
            CloseHandle(handle);
    const std::wstring status = scratch.Path() + L"\\status";
    ran.exited = probe::WaitFor(
        [&] { return GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
    if (ran.exited)
        ran.status = std::stoi("0" + FileBytes(status));
    ran.output = FileBytes(scratch.Path() + L"\\output");
    return ran;
}

// The files the list is made of; "sous" is walked into, and named with "/" in the list.
void WriteFiles(const probe::TempFolder& folder) {
    folder.Write(L"a.txt", "abc");
    folder.Write(L"avec espace.txt", "espace");
    folder.Write(L" espace devant.txt", "devant");
    folder.Write(L"caf\u00e9 cr\u00e8me.txt", "caf\u00e9");
    folder.Write(L"\u65e5\u672c.txt", "nihon");
    folder.Write(L"sous\\c.txt", "c");
}

// The rows' names, sorted by their bytes in UTF-8 as the list writes them.
const wchar_t* const kRows[] = {L" espace devant.txt",       L"a.txt",      L"avec espace.txt",
                                L"caf\u00e9 cr\u00e8me.txt", L"sous/c.txt", L"\u65e5\u672c.txt"};

TEST(CreationWindow, FromTheCommandLineSavedThenReadBackBySha256sum) {
    probe::TempFolder folder;
    WriteFiles(folder);
    probe::Program program(L"--create-list \"" + folder.Path() + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    program.Settle();

    EXPECT_EQ(TextOf(window), L"Cr\u00e9ation d'une liste de checksums");
    EXPECT_EQ(GetWindow(window, GW_OWNER), program.Window());
    // Each control by its name, its kind and its words; those of the end are hidden yet.
    struct Expected {
        int id;
        const wchar_t* windowClass;
        const wchar_t* text;
        bool shown;
    };
    const Expected controls[] = {
        {L_Algorithm, L"Static", L"&Algorithme :", true},
        {CB_Algorithm, WC_COMBOBOXW, L"SHA-256", true},
        {L_Form, L"Static", L"&Forme des lignes :", true},
        {CB_Form, WC_COMBOBOXW, L"Lignes sha256sum (CHECKSUM  nom)", true},
        {L_ListName, L"Static", L"&Nom de la liste :", true},
        {E_ListName, L"Edit", L"SHA256SUMS", true},
        {L_ListFolder, L"Static", L"&Dossier de la liste :", true},
        {E_ListFolder, L"Edit", folder.Path().c_str(), true},
        {B_ChooseFolder, L"Button", L"&Parcourir\u2026", true},
        {CB_IncludeHidden, L"Button", L"Inclure les fichiers &cach\u00e9s", true},
        {B_Start, L"Button", L"&Cr\u00e9er", true},
        {LV_Files, WC_LISTVIEWW, L"Fichiers de la liste", true},
        {PB_Creation, PROGRESS_CLASSW, L"Progression de la cr\u00e9ation", true},
        {L_Summary, L"Static", L"", false},
        {B_Save, L"Button", L"&Enregistrer", false},
        {B_Copy, L"Button", L"C&opier", false},
        {B_Close, L"Button", L"&Fermer", false},
        {B_Cancel, L"Button", L"Annuler", false},
    };
    for (const Expected& c : controls) {
        const HWND control = GetDlgItem(window, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(ClassOf(control), c.windowClass) << c.id;
        EXPECT_EQ(TextOf(control), c.text) << c.id;
        EXPECT_EQ(Shown(window, c.id), c.shown) << c.id;
    }
    EXPECT_EQ(SendMessageW(GetDlgItem(window, CB_Algorithm), CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(GetDlgItem(window, CB_IncludeHidden), BM_GETCHECK, 0, 0), BST_CHECKED);

    ExpectLaidOut(window, 96);

    // The algorithm chosen with its access key and the arrow keys: the list's name follows it.
    program.Activate(window);
    probe::PressKey('A', false, false, true);
    EXPECT_TRUE(
        probe::WaitFor([&] { return program.Focus() == GetDlgItem(window, CB_Algorithm); }));
    probe::PressKey(VK_END);
    EXPECT_TRUE(
        probe::WaitFor([&] { return TextOf(GetDlgItem(window, E_ListName)) == L"B2SUMS"; }));
    EXPECT_EQ(TextOf(GetDlgItem(window, CB_Algorithm)), L"BLAKE2b-512");
    probe::PressKey(VK_HOME);
    EXPECT_TRUE(
        probe::WaitFor([&] { return TextOf(GetDlgItem(window, E_ListName)) == L"SHA256SUMS"; }));

    // Tab on to "Créer", then Enter: the files are walked and read.
    ASSERT_TRUE(TabOnTo(program, GetDlgItem(window, B_Start)));
    probe::PressKey(VK_RETURN);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }, 30000));
    program.Settle();
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Summary)), L"Fichiers dans la liste : 6");
    const HWND rows = GetDlgItem(window, LV_Files);
    ASSERT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(probe::ListCellText(rows, row, 0), kRows[row]) << row;
        EXPECT_EQ(probe::ListCellText(rows, row, 1), L"Calcul\u00e9") << row;
    }
    EXPECT_EQ(SendMessageW(GetDlgItem(window, PB_Creation), PBM_GETPOS, 0, 0), 1000);
    EXPECT_FALSE(Shown(window, B_Cancel));
    EXPECT_TRUE(Shown(window, B_Copy));
    EXPECT_TRUE(Shown(window, B_Close));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, B_Start)));
    probe::SaveScreenshot(window, L"window-creation.png");

    // "Enregistrer" has the focus: Enter saves the list in the folder.
    ASSERT_TRUE(probe::WaitFor([&] { return program.Focus() == GetDlgItem(window, B_Save); }));
    probe::PressKey(VK_RETURN);
    const std::wstring list = folder.Path() + L"\\SHA256SUMS";
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Saved); }));
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Saved)), L"Liste enregistr\u00e9e : " + list);
    const std::string written = FileBytes(list);
    EXPECT_NE(
        written.find("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.txt\n"),
        std::string::npos)
        << written;
    EXPECT_NE(written.find("  sous/c.txt\n"), std::string::npos) << written;
    EXPECT_EQ(written.find('\r'), std::string::npos) << "lines end with a line feed alone";

    // Alt+O copies it, each line ended as Windows' programs expect.
    probe::EmptyTheClipboard();
    probe::PressKey('O', false, false, true);
    const std::wstring expected = WithCarriageReturns(written);
    EXPECT_TRUE(probe::WaitFor([&] { return probe::ClipboardText() == expected; }))
        << testing::PrintToString(probe::ClipboardText());

    // The system's sha256sum, run in the list's folder, finds every file good.
    const auto unixFolder = UnixPath(folder.Path());
    if (!unixFolder)
        GTEST_SKIP() << "not under wine: no system sha256sum to read the list";
    const Ran check = RunSystemCommand(*unixFolder, "sha256sum -c --strict SHA256SUMS");
    ASSERT_TRUE(check.exited) << check.output;
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("sous/c.txt: OK"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("caf\xc3\xa9 cr\xc3\xa8me.txt: OK"), std::string::npos)
        << check.output;

    // Alt+F closes it; the main window stays.
    probe::PressKey('F', false, false, true);
    EXPECT_TRUE(probe::WaitFor([&] { return !IsWindow(window); }));
    EXPECT_TRUE(IsWindowVisible(program.Window()));
    EXPECT_EQ(program.Close(), 0);
}

// At 144 dpi every place and size is half as large again, and still nothing overlaps. Escape
// while a long file is read cancels the creation: nothing is written, the summary says so;
// Escape once it has ended closes the window.
TEST(CreationWindow, EscapeCancelsThenClosesAt144Dpi) {
    const probe::SystemDpi dpi(144);
    probe::TempFolder folder;
    folder.Write(L"a.txt", "abc");
    folder.WriteEmpty(L"big.bin", 8LL << 30); // read for a good while
    probe::Program program(L"--create-list \"" + folder.Path() + L"\"");
    const HWND window = probe::WaitForShown(program, WindowClass);
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 960);
    EXPECT_EQ(client.bottom, 780);
    ExpectLaidOut(window, 144);
    probe::SaveScreenshot(window, L"window-creation-144dpi.png");
    program.Activate(window);
    // Enter in the closed choice of algorithm starts, as "Créer" does.
    probe::PressKey('A', false, false, true);
    ASSERT_TRUE(
        probe::WaitFor([&] { return program.Focus() == GetDlgItem(window, CB_Algorithm); }));
    probe::PressKey(VK_RETURN);
    const HWND rows = GetDlgItem(window, LV_Files);
    ASSERT_TRUE(probe::WaitFor([&] {
        return SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0) == 2 &&
               probe::ListCellText(rows, 1, 1) == L"En cours";
    }));
    EXPECT_TRUE(Shown(window, B_Cancel));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, CB_Algorithm)));
    probe::SaveScreenshot(window, L"window-creation-running.png");

    program.Activate(window);
    probe::PressKey(VK_ESCAPE);
    ASSERT_TRUE(probe::WaitFor([&] { return Shown(window, L_Summary); }));
    program.Settle();
    EXPECT_EQ(TextOf(GetDlgItem(window, L_Summary)),
              L"Cr\u00e9ation annul\u00e9e : aucune liste n'a \u00e9t\u00e9 enregistr\u00e9e.");
    EXPECT_EQ(probe::ListCellText(rows, 1, 1), L"Annul\u00e9");
    EXPECT_FALSE(Shown(window, B_Cancel));
    EXPECT_FALSE(Shown(window, B_Save));
    EXPECT_TRUE(Shown(window, B_Close));
    EXPECT_EQ(GetFileAttributesW((folder.Path() + L"\\SHA256SUMS").c_str()),
              INVALID_FILE_ATTRIBUTES);

    program.Activate(window);
    probe::PressKey(VK_ESCAPE);
    EXPECT_TRUE(probe::WaitFor([&] { return !IsWindow(window); }));
    EXPECT_TRUE(IsWindowVisible(program.Window()));
    EXPECT_EQ(program.Close(), 0);
}

} // namespace
