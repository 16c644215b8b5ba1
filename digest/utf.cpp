/*
 * Converts between UTF-8, UTF-16 and the locale's character set. DecodeAt and AppendUtf16 carry
 * text into UTF-16; Encode and AppendUtf8 carry it back, with a flag that decides between failing
 * and replacing. Bytes that are not valid UTF-8 travel as lone low surrogates, which is why real
 * encoded surrogates are refused on decoding: otherwise the two could not be told apart.
 */
#include "digest/utf.hpp"

#include <cstring>
#include <cwchar>

namespace digest {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
// The lone surrogates that stand for one byte that was not part of valid UTF-8.
bool IsEscapedByte(char32_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Does not check for surrogates; Encode pairs, unescapes or replaces them before calling. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The 20 bits left are split in two halves of ten: U+1F600 leaves 0xF600, which gives D83D
        // and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// The code point of the well-formed UTF-8 sequence at text[i], and its length; nothing when
// the byte there starts none.
std::optional<std::pair<char32_t, int>> DecodeAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes; anything below it is an overlong form.
    // C0 80 decodes to 0, which is under 0x80, and is refused.
    char32_t min = 0;
    if (lead < 0x80)
        return std::pair{char32_t{lead}, 1};
    if ((lead & 0xE0) == 0xC0)
        extra = 1, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, cp = lead & 0x07, min = 0x10000;
    else
        return std::nullopt;
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is refused before it is read.
    if (i + extra >= text.size())
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp))
        return std::nullopt;
    return std::pair{cp, extra + 1};
}

std::optional<std::string> Encode(std::u16string_view text, bool replaceUnknown) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // Pairs are tested before escaped bytes, since the low half of a real pair may itself lie
        // in U+DC80-U+DCFF. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsEscapedByte(c)) {
            out += static_cast<char>(c - 0xDC00);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (!replaceUnknown)
                return std::nullopt;
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (const auto decoded = DecodeAt(bytes, i)) {
            AppendUtf16(out, decoded->first);
            i += static_cast<std::size_t>(decoded->second);
        } else {
            // A byte below 0x80 always decodes, so this one is at least 0x80 and lands in
            // U+DC80-U+DCFF. One byte is consumed, and decoding tries again at the next: a text
            // ending in E2 82 gives DCE2 DC82.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
    return Encode(text, false);
}

std::string MessageUtf8(std::u16string_view text) {
    // With replacement on, Encode has no path that returns nothing, so the result can be
    // dereferenced unchecked.
    return *Encode(text, true);
}

std::u16string LocaleText(const char* text) {
    std::u16string out;
    std::size_t left = std::strlen(text);
    std::mbstate_t state{};
    while (left > 0) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, text, left, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            // Unknown or cut short: one replacement, and the next byte starts afresh.
            AppendUtf16(out, kReplacement);
            state = std::mbstate_t{};
            ++text, --left;
            continue;
        }
        // A value that is no character (above U+10FFFF, or a surrogate) is one replacement:
        // UTF-16 has no form for it, and a lone surrogate would read as an escaped byte.
        const auto value = static_cast<char32_t>(c);
        const bool character =
            value <= 0x10FFFF && !IsHighSurrogate(value) && !IsLowSurrogate(value);
        AppendUtf16(out, character ? value : kReplacement);
        // mbrtowc returns 0 for a null character, which strlen has left out of the range, so each
        // round moves forward.
        text += used, left -= used;
    }
    return out;
}

} // namespace digest
