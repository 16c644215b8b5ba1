// The open-file dialog driven from another process with real keys and clicks: in verify mode
// one file, as ever; in compute mode several files, which open the creation window, the folder
// the dialog shows with its added button "Choisir ce dossier", or one file, which fills the field.
#include "probe.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using win32::open_dialog::B_ChooseFolder;

using probe::TextOf;

struct Found {
    int id;
    HWND control;
};

BOOL CALLBACK FindById(HWND child, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    if (GetDlgCtrlID(child) != found->id)
        return TRUE;
    found->control = child;
    return FALSE;
}

// The control of that number anywhere in the window: the dialog's added button sits in a part
// of its own.
HWND Descendant(HWND window, int id) {
    Found found{id, nullptr};
    EnumChildWindows(window, FindById, reinterpret_cast<LPARAM>(&found));
    return found.control;
}

class OpenDialog : public testing::Test {
  protected:
    // Ctrl+O in the main window: the dialog, once it shows.
    HWND Open() {
        program_.Activate();
        probe::PressKey('O', true);
        HWND dialog = nullptr;
        probe::WaitFor([&] { return (dialog = probe::FindShown(program_, L"#32770")) != nullptr; });
        if (dialog != nullptr)
            program_.Activate(dialog);
        return dialog;
    }
    // Names typed into the dialog's file name field, which has the focus, then Enter.
    void Enter(const std::wstring& names) const {
        probe::TypeText(names);
        probe::PressKey(VK_RETURN);
        program_.Settle();
    }
    bool Closed() const {
        return probe::WaitFor([&] { return probe::FindShown(program_, L"#32770") == nullptr; });
    }
    // The creation window that the dialog's choice opened: its list's folder; it is closed.
    std::wstring CreationFolder() const {
        HWND creation = nullptr;
        if (!probe::WaitFor([&] {
                return (creation = probe::FindShown(program_, win32::creation::WindowClass));
            }))
            return L"(no creation window)";
        program_.Settle();
        const std::wstring folder = TextOf(GetDlgItem(creation, win32::creation::E_ListFolder));
        PostMessageW(creation, WM_CLOSE, 0, 0);
        probe::WaitFor([&] { return !IsWindow(creation); });
        return folder;
    }

    probe::TempFolder folder_;
    std::wstring a_ = folder_.Write(L"a.txt", "abc");
    std::wstring b_ = folder_.Write(L"b c.txt", "b");
    std::wstring inner_ = (folder_.Write(L"dossier\\d.txt", "d"), folder_.Path() + L"\\dossier");
    probe::Program program_;
};

TEST_F(OpenDialog, VerifyModeTakesOneFile) {
    const HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Descendant(dialog, B_ChooseFolder), nullptr);
    Enter(a_);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(program_.Text(win32::E_FileName), a_);
    EXPECT_EQ(probe::FindShown(program_, win32::creation::WindowClass), nullptr);
}

TEST_F(OpenDialog, ComputeModeTakesSeveralFilesOrTheFolderShown) {
    SendMessageW(program_.Control(win32::RB_Calc), BM_CLICK, 0, 0);
    program_.Settle();

    // Two files, quoted as the dialog quotes them: the creation window, in their folder.
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const HWND chooseFolder = Descendant(dialog, B_ChooseFolder);
    ASSERT_NE(chooseFolder, nullptr);
    EXPECT_EQ(TextOf(chooseFolder), L"Choisir ce &dossier");
    EXPECT_TRUE(IsWindowVisible(chooseFolder));
    // Below the dialog's own buttons, right-aligned with them.
    RECT own, cancel;
    GetWindowRect(chooseFolder, &own);
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
    EXPECT_EQ(own.right, cancel.right);
    EXPECT_GE(own.top, cancel.bottom);
    RECT client;
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_LE(own.bottom, client.bottom);
    Enter(folder_.Path());
    probe::SaveScreenshot(dialog, L"window-open-compute.png");
    Enter(L"\"a.txt\" \"b c.txt\"");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(CreationFolder(), folder_.Path());
    EXPECT_EQ(program_.Text(win32::E_FileName), L"");

    // The folder the dialog shows, with its button: the creation window, on that folder.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Enter(inner_);
    probe::ClickAt(Descendant(dialog, B_ChooseFolder));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(CreationFolder(), inner_);

    // One file, as before; the dialog opens in the folder chosen last.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Enter(L"d.txt");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(program_.Text(win32::E_FileName), inner_ + L"\\d.txt");
    EXPECT_EQ(probe::FindShown(program_, win32::creation::WindowClass), nullptr);

    // Cancelled: nothing changes.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    probe::PressKey(VK_ESCAPE);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(program_.Text(win32::E_FileName), inner_ + L"\\d.txt");
    EXPECT_EQ(program_.Close(), 0);
}

} // namespace
