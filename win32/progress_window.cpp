/*
 * Shows how far a long check has come in a small window, and passes on the wish to cancel it. Show
 * makes the window on its first call, then refreshes the texts and the bar on each one. Hide only
 * conceals it, so the next Show reuses the same window and controls. Handle calls the cancel
 * callback and leaves the window as it is.
 */
#include "win32/progress_window.hpp"

#include "win32/dpi.hpp"
#include "win32/wide.hpp"
#include "win32/window_class.hpp"

#include <commctrl.h>

namespace win32 {

namespace {

constexpr const wchar_t* ClassName = L"DigestProgress";
constexpr int CancelId = 2; // IDCANCEL: Escape answers it too

} // namespace

ProgressWindow::ProgressWindow(HWND owner, std::function<void()> cancel)
    : owner_(owner), cancel_(std::move(cancel)) {}

// The window goes before the font, which its controls use until they are destroyed with it.
ProgressWindow::~ProgressWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

void ProgressWindow::Create() {
    RegisterWindowClass(ClassName, ObjectWindowProc<ProgressWindow>);

    const UINT dpi = WindowDpi(owner_);
    const auto s = [&](int pixels) { return Scaled(pixels, dpi); };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    // The client area is 360 wide at 96 dpi and the controls below run from 12 to 348, so 12 is
    // left on both sides.
    const SIZE outer = OuterSize({s(360), s(124)}, style, WS_EX_DLGMODALFRAME, dpi);
    RECT owner;
    GetWindowRect(owner_, &owner);
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, ClassName, L"Calcul de l'empreinte MD5", style,
                              (owner.left + owner.right - outer.cx) / 2,
                              (owner.top + owner.bottom - outer.cy) / 2, outer.cx, outer.cy, owner_,
                              nullptr, GetModuleHandleW(nullptr), this);
    font_ = CreateFontW(-s(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Arial");
    const auto child = [&](const wchar_t* cls, DWORD more, int x, int y, int w, int h, int id) {
        const HWND made = CreateWindowExW(
            0, cls, L"", WS_CHILD | WS_VISIBLE | more, s(x), s(y), s(w), s(h), window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return made;
    };
    name_ = child(L"Static", SS_NOPREFIX | SS_PATHELLIPSIS, 12, 10, 336, 16, 0);
    bar_ = child(PROGRESS_CLASSW, 0, 12, 32, 336, 18, 0);
    // The bar counts in thousandths, so Show can pass `permille` on as the position.
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    speed_ = child(L"Static", SS_NOPREFIX, 12, 58, 160, 16, 0);
    remaining_ = child(L"Static", SS_NOPREFIX | SS_RIGHT, 176, 58, 172, 16, 0);
    button_ = child(L"Button", BS_PUSHBUTTON | WS_TABSTOP, 273, 88, 75, 25, CancelId);
    SetWindowTextW(button_, L"Annuler");
}

void ProgressWindow::Show(const behaviour::ProgressView& view) {
    const bool first = window_ == nullptr || !IsWindowVisible(window_);
    if (window_ == nullptr)
        Create();
    SetWindowTextW(name_, Wide(view.fileName).c_str());
    // An empty title leaves the one shown before.
    if (!view.title.empty())
        SetWindowTextW(window_, Wide(view.title).c_str());
    const bool activity = view.permille < 0;
    // Only on a change, so that an animation already running is not started again at each update.
    if (activity != activity_) {
        // A bar that only moves when the size is unknown.
        activity_ = activity;
        // To start moving, the bar needs the PBS_MARQUEE style before PBM_SETMARQUEE; 50 is the
        // time between steps, in milliseconds.
        const LONG style = GetWindowLongW(bar_, GWL_STYLE);
        SetWindowLongW(bar_, GWL_STYLE, activity ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
        SendMessageW(bar_, PBM_SETMARQUEE, activity, 50);
    }
    if (!activity)
        SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(view.permille), 0);
    SetWindowTextW(speed_, Wide(view.speedText).c_str());
    SetWindowTextW(remaining_, Wide(view.remainingText).c_str());
    // Only when the window appears: later updates leave the focus where the user put it.
    if (first) {
        ShowWindow(window_, SW_SHOW);
        SetFocus(button_);
    }
}

void ProgressWindow::Hide() {
    if (window_ != nullptr && IsWindowVisible(window_)) {
        // Asked before hiding, which changes the foreground window. The owner comes forward only
        // if this window was in front, so a user working in another program is not interrupted.
        const bool hadFocus = GetForegroundWindow() == window_;
        ShowWindow(window_, SW_HIDE);
        if (hadFocus)
            SetForegroundWindow(owner_);
    }
}

LRESULT ProgressWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == CancelId) {
        cancel_();
        return 0;
    }
    if (message == WM_CLOSE) // no close box: Annuler is the way
        return 0;
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace win32
