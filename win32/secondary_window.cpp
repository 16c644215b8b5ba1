#include "win32/secondary_window.hpp"

#include <algorithm>
#include <string>

namespace win32 {

POINT CentredOnOwner(HWND owner, SIZE outer) {
    RECT around;
    GetWindowRect(owner, &around);
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    return {std::clamp<LONG>((around.left + around.right - outer.cx) / 2, work.left,
                             std::max<LONG>(work.left, work.right - outer.cx)),
            std::clamp<LONG>((around.top + around.bottom - outer.cy) / 2, work.top,
                             std::max<LONG>(work.top, work.bottom - outer.cy))};
}

void KeepFocusAcrossActivation(HWND window, WPARAM wParam, HWND& lastFocus, HWND fallback) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window, focus))
            lastFocus = focus;
    } else {
        SetFocus(lastFocus != nullptr && IsWindowVisible(lastFocus) ? lastFocus : fallback);
    }
}

void TakeSuggestedPlace(HWND window, LPARAM lParam) {
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TextBox(HDC dc, HWND control, RECT box, UINT format) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | format);
    return box;
}

} // namespace win32
