// The window made in this process: what only the window's own process can see (its fonts,
// its pointer) and a change of resolution as the system announces it.
#include "win32/control_ids.hpp"
#include "win32/main_window.hpp"

#include <gtest/gtest.h>
#include <objbase.h>

namespace {

using namespace win32;

class WindowInProcess : public testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        window_.Create();
    }
    RECT Rect(ControlId id) {
        RECT r;
        GetWindowRect(window_.Control(id), &r);
        MapWindowPoints(nullptr, GetParent(window_.Control(id)), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    LONG FontHeight(ControlId id) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window_.Control(id), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font.lfHeight;
    }
    void ChangeDpi(UINT dpi) {
        RECT suggested{100, 50, 100 + MulDiv(600, dpi, 96), 50 + MulDiv(500, dpi, 96)};
        SendMessageW(window_.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    MainWindow window_{GetModuleHandleW(nullptr)};
};

int Scaled(int pixels, int dpi) {
    return MulDiv(pixels, dpi, 96);
}

// Moved to a monitor at 144 dpi, every place, size and font grows by half; and back.
TEST_F(WindowInProcess, ScalesWithTheMonitorsResolution) {
    for (int dpi : {144, 96}) {
        SCOPED_TRACE(dpi);
        ChangeDpi(static_cast<UINT>(dpi));
        RECT client;
        GetClientRect(window_.Handle(), &client);
        EXPECT_EQ(client.right, Scaled(587, dpi));
        EXPECT_EQ(client.bottom, Scaled(464, dpi));
        RECT frame;
        GetWindowRect(window_.Handle(), &frame);
        EXPECT_EQ(frame.left, 100) << "at the place the system suggests";
        const RECT field = Rect(E_Checksum);
        EXPECT_EQ(field.left, Scaled(24, dpi));
        EXPECT_EQ(field.top, Scaled(119, dpi));
        EXPECT_EQ(field.right - field.left, Scaled(522, dpi));
        const RECT close = Rect(B_Close);
        EXPECT_EQ(close.left, Scaled(474, dpi)) << "within the button band";
        EXPECT_EQ(close.bottom - close.top, Scaled(25, dpi));
        EXPECT_EQ(FontHeight(RB_Check), -Scaled(11, dpi));
        EXPECT_EQ(FontHeight(E_FileHash), -Scaled(12, dpi));
        EXPECT_EQ(FontHeight(L_Result), -Scaled(15, dpi));
        EXPECT_EQ(FontHeight(L_Title), -Scaled(21, dpi));
    }
}

TEST_F(WindowInProcess, IconOfTheProgram) {
    EXPECT_NE(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, 0), nullptr);
    EXPECT_NE(SendMessageW(window_.Handle(), WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(WindowInProcess, FontsAreArial) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window_.Control(L_Title), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
}

// The hand pointer over the buttons only.
TEST_F(WindowInProcess, HandPointerOverTheButtons) {
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    for (ControlId id : {B_OpenFile, B_Check, B_Close, RB_Check, E_FileName}) {
        SetCursor(nullptr);
        const HWND control = window_.Control(id);
        SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        const bool button = id == B_OpenFile || id == B_Check || id == B_Close;
        EXPECT_EQ(GetCursor() == hand, button) << "control " << id;
    }
}

} // namespace

#include "own_window.hpp"
#include "probe.hpp"

#include <string>

namespace {

// A file dropped on the window is chosen as the dialog chooses one. The drop's handle lives in
// the window's own process, so this one makes the window.
TEST(WindowDrop, DroppedFileIsChosen) {
    OwnWindow own;
    win32::MainWindow& window = own.window();

    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"d\u00e9pos\u00e9.txt";
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);

    probe::DropFile(window.Handle(), path);
    own.RunUntil([&] { return !window.Text(win32::E_FileName).empty(); }, 1000);
    EXPECT_EQ(window.Text(win32::E_FileName), path);
    DeleteFileW(path.c_str());
}

} // namespace
