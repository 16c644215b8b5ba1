#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// The question box of the native windows (behaviour::QuestionBox), modal to its owner: the
// system's task dialog with "Oui" and "Non", "Non" being the default and Escape's answer.
// Whether the user said "Oui".
bool AskYesNo(HWND owner, const std::u16string& title, const std::u16string& text);

} // namespace win32
