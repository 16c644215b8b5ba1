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

// The window procedure of a class whose windows each belong to an object of T, given as the last
// argument of CreateWindowExW: from the window's first message the object knows its handle
// (`window_`) and handles every message (`Handle`). T befriends this instance of it.
template <class T>
LRESULT CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self == nullptr ? DefWindowProcW(window, message, wParam, lParam)
                           : self->Handle(message, wParam, lParam);
}

} // namespace win32
