#pragma once

#include <string>
#include <string_view>

namespace digest {

// How a list's name is written in the rows and in the report, so that it names one file on one
// line: as it is, unless it holds a line break, a backslash or bytes that are not UTF-8; then it
// starts with "\" and each of those is escaped: "\n", "\r", "\\", and "\xHH" (two uppercase
// hexadecimal digits) for each byte that is no part of a UTF-8 character. (On Windows a
// backslash separates folders and alone asks for no escape.)
std::u16string WrittenName(std::string_view nameBytes);

} // namespace digest
