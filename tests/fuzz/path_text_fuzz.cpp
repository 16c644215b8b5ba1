// File names: bytes -> text -> bytes is the identity, text -> bytes -> text too whenever the
// text names a possible file, and a relative name only gets a folder put before it.
#include "digest/native_path.hpp"
#include "digest/utf.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = digest::PathText(bytes);
    const auto back = digest::NativePath(text);
    FUZZ_CHECK(back.has_value() == (bytes.find('\0') == std::string::npos));
    if (back)
        FUZZ_CHECK(*back == bytes);
    FUZZ_CHECK(digest::Utf16ToUtf8(text) == bytes);

    // The same bytes read as UTF-16 code units: any text, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    // A text that holds no escaped byte (U+DC80-U+DCFF) comes back whole. Escaped bytes that
    // together are valid UTF-8 come back decoded, to the same bytes: both texts name one file.
    if (const auto native = digest::NativePath(units)) {
        const bool escapes = std::any_of(units.begin(), units.end(),
                                         [](char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; });
        if (!escapes)
            FUZZ_CHECK(digest::PathText(*native) == units);
        FUZZ_CHECK(digest::NativePath(digest::PathText(*native)) == native);
    }

    // Nothing but the folder comes before a relative name; an absolute one is left alone.
    const std::u16string folder = u"/d/lnk";
    const std::u16string joined = digest::PathInFolder(folder, text);
    if (!text.empty() && text.front() == u'/') {
        FUZZ_CHECK(joined == text);
    } else if (!text.empty()) {
        FUZZ_CHECK(joined.starts_with(folder + u"/"));
        FUZZ_CHECK(text.ends_with(joined.substr(folder.size() + 1)));
    }
    return 0;
}
