#pragma once

#include <string>
#include <windows.h>

// The error box of every native window: modal to its owner, error icon, one OK button.
namespace win32 {

void ShowErrorBox(HWND owner, const std::u16string& title, const std::u16string& text);

// The program file's path, whose name makes the box's title.
std::u16string ProgramFilePath();

} // namespace win32
