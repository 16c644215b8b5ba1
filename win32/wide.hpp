#pragma once
#include <string>

// The behaviour's UTF-16 texts and the system's wide ones are the same code units.
namespace win32 {

inline std::wstring Wide(const std::u16string& text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
inline std::u16string U16(const std::wstring& text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

} // namespace win32
