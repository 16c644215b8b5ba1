#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace digest {

// UTF-8 to UTF-16 without loss: valid UTF-8 is decoded, and each other byte b becomes the
// lone surrogate U+DC00 + b (U+DC80-U+DCFF), so that any byte string comes back whole from
// Utf16ToUtf8. Encoded surrogates and overlong forms count as other bytes.
std::u16string Utf8ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8, each lone surrogate U+DC80-U+DCFF back to the byte it stands for. Nothing
// when the text holds any other lone surrogate, which stands for no byte.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// As Utf16ToUtf8 for a text that is only shown: a lone surrogate that stands for no byte
// becomes U+FFFD instead of failing the whole text.
std::string MessageUtf8(std::u16string_view text);

// A text the C library wrote in the character set of the current LC_CTYPE locale (UTF-8,
// Latin-1 or another), as UTF-16. A byte sequence that set does not know becomes U+FFFD.
std::u16string LocaleText(const char* text);

} // namespace digest
