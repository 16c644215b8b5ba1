#pragma once

#include "behaviour/keys.hpp"

#include <optional>
#include <windows.h>

namespace win32 {

// A virtual key and its modifiers as the behaviour's tables name them, if they can.
inline std::optional<behaviour::Key> TableKey(UINT virtualKey, bool control, bool shift) {
    behaviour::Key key;
    key.control = control;
    key.shift = shift;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        key.letter = static_cast<char16_t>(virtualKey);
    else if (virtualKey == VK_ESCAPE)
        key.name = behaviour::Key::Name::Escape;
    else if (virtualKey == VK_INSERT)
        key.name = behaviour::Key::Name::Insert;
    else
        return std::nullopt;
    return key;
}

// The same of a key being pressed now, its modifiers read from the keyboard's state.
inline std::optional<behaviour::Key> PressedKey(UINT virtualKey) {
    return TableKey(virtualKey, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
}

} // namespace win32
