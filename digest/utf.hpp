#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace digest {

// UTF-16 to UTF-8. Nothing when the text holds an unpaired surrogate, which has no UTF-8 form.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD, so system texts always convert.
std::u16string Utf8ToUtf16(std::string_view text);

} // namespace digest
