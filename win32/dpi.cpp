/*
 * Finds a window's resolution and the outer size a client area needs, with the per-window
 * functions of user32 when it has them and the system-wide ones otherwise.
 */
#include "win32/dpi.hpp"

namespace win32 {

namespace {

// Looked up at run time: older systems lack them, and the program still starts there.
template <typename Function> Function User32(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

} // namespace

UINT WindowDpi(HWND window) {
    static const auto forWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    // A null pointer means the system lacks the function, and 0 that the window is not valid; both
    // fall through to the screen's resolution.
    if (forWindow != nullptr)
        if (const UINT dpi = forWindow(window); dpi != 0)
            return dpi;
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

SIZE OuterSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjust =
        User32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT r{0, 0, client.cx, client.cy};
    if (adjust == nullptr || !adjust(&r, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // The frame pushes left and top below 0, so the size is a difference: -8 to 648 gives 656.
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace win32
