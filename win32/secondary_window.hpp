#pragma once
#include "behaviour/keys.hpp"
#include "win32/table_keys.hpp"

#include <span>
#include <windows.h>

// What the windows a main window opens (the list window, the trusted keys' window) do alike.
namespace win32 {

// Where a window of that outer size goes: centred on its owner, inside the owner's work area.
POINT CentredOnOwner(HWND owner, SIZE outer);

// WM_ACTIVATE: the focus is kept when the window goes inactive, and given back when it is active
// again; to `fallback` when the control that had it is hidden.
void KeepFocusAcrossActivation(HWND window, WPARAM wParam, HWND& lastFocus, HWND fallback);

// WM_DPICHANGED: the window takes the place and size the system suggests.
void TakeSuggestedPlace(HWND window, LPARAM lParam);

// The box a control's text takes in the font selected in dc, laid out in `box` (DrawText's
// DT_CALCRECT, with the format given).
RECT TextBox(HDC dc, HWND control, RECT box, UINT format);

// The dialog keys (Tab, access keys, Enter, Escape) of a message for the window or one of its
// controls; the key that asks for `command` in the window's table runs `run` instead. Whether the
// message was used.
template <typename Run>
bool DialogKeys(HWND window, MSG& message, std::span<const behaviour::Shortcut> table,
                behaviour::Command command, Run run) {
    if (window == nullptr || (message.hwnd != window && !IsChild(window, message.hwnd)))
        return false;
    if (message.message == WM_KEYDOWN) {
        const auto key = PressedKey(static_cast<UINT>(message.wParam));
        if (key && behaviour::CommandOf(table, *key) == command) {
            run();
            return true;
        }
    }
    return IsDialogMessageW(window, &message) != FALSE;
}

} // namespace win32
