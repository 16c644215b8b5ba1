#pragma once
#include <string>
#include <string_view>

// The behaviour's UTF-16 texts and the system's wide ones are the same code units.
namespace win32 {

inline std::wstring Wide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
inline std::u16string U16(const std::wstring& text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

} // namespace win32
