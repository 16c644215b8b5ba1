#include "digest/written_name.hpp"

#include "digest/utf.hpp"

namespace digest {

namespace {

// A lone surrogate U+DC80-U+DCFF: a byte that is no part of a UTF-8 character (see Utf8ToUtf16).
bool IsLoneByte(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

bool AsksForEscape(char16_t c) {
#ifndef _WIN32
    if (c == u'\\')
        return true;
#endif
    return c == u'\n' || c == u'\r' || IsLoneByte(c);
}

} // namespace

std::u16string WrittenName(std::string_view nameBytes) {
    std::u16string text = Utf8ToUtf16(nameBytes); // not const: returned without a copy
    bool escaped = false;
    for (const char16_t c : text)
        escaped = escaped || AsksForEscape(c);
    if (!escaped)
        return text;
    constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string written = u"\\";
    for (const char16_t c : text) {
        if (c == u'\\')
            written += u"\\\\";
        else if (c == u'\n')
            written += u"\\n";
        else if (c == u'\r')
            written += u"\\r";
        else if (IsLoneByte(c))
            written += {u'\\', u'x', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
        else
            written += c;
    }
    return written;
}

} // namespace digest
