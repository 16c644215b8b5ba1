#pragma once
#include <windows.h>

namespace win32 {

// A length in pixels at 96 dpi, at the given resolution.
inline int Scaled(int pixels96, UINT dpi) {
    return MulDiv(pixels96, static_cast<int>(dpi), 96);
}

// The resolution of the monitor the window is on (the system's before Windows 10 1607).
UINT WindowDpi(HWND window);

// The outer size of a window whose client area has the given size, at that resolution.
SIZE OuterSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

} // namespace win32
