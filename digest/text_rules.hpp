#pragma once

#include <string>
#include <string_view>

namespace digest {

// Exactly 32 characters, each a digit or a letter a-f in either case. No trimming here.
bool IsMd5Text(std::u16string_view text);
// The same rule for text still in bytes (a checksum list's line).
bool IsMd5Text(std::string_view text);

// Removes every character at or below U+0020 from both ends; nothing else is touched.
std::u16string TrimText(std::u16string_view text);

// Equal length and equal characters once a-z is folded onto A-Z; no other folding.
bool SameTextNoCase(std::u16string_view a, std::u16string_view b);

// a-z to A-Z, everything else unchanged.
std::u16string UpperAscii(std::u16string_view text);

// A-Z to a-z, everything else unchanged.
std::u16string LowerAscii(std::u16string_view text);

// The characters after the last separator of the path: "/" here, "\" or ":" on Windows.
std::u16string FileNamePart(std::u16string_view path);

} // namespace digest
