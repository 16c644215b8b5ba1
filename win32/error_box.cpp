/*
 * Shows the modal error box and finds the running program's own path.
 */
#include "win32/error_box.hpp"

#include "win32/wide.hpp"

namespace win32 {

void ShowErrorBox(HWND owner, const std::u16string& title, const std::u16string& text) {
    MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

std::u16string ProgramFilePath() {
    std::wstring path(32768, L'\0');
    // Cut to the count returned, without the terminator; a failure returns 0 and gives an empty
    // path.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return U16(path);
}

} // namespace win32
