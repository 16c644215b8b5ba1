#pragma once

#include <windows.h>

namespace win32 {

// Registers a window class of the program's secondary windows: the arrow pointer, the dialog
// colour, and the program's icon when one is given. A class registered already stays as it is.
inline void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon = nullptr) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.hIcon = icon;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

} // namespace win32
