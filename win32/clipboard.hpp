#pragma once
#include <string>
#include <windows.h>

// The system's clipboard, as Unicode text. Opening it fails while another program holds it:
// then a digest::Error with the user's message is raised.
namespace win32::clipboard {

// Whether it holds text; does not open it, so it cannot fail.
bool HoldsText();
// Its text, or an empty text when it holds none.
std::u16string ReadText(HWND owner);
// Replaces its whole content with the text, each "\n" written "\r\n".
void WriteText(HWND owner, const std::u16string& text);

} // namespace win32::clipboard
