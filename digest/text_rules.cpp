/*
 * Small text helpers that work on single code units and fold or classify ASCII by fixed ranges, so
 * no result depends on the locale. The two IsMd5Text overloads share one template for bytes and
 * UTF-16.
 */
#include "digest/text_rules.hpp"

#include <algorithm>

namespace digest {

namespace {

template <typename Char> bool IsHexDigit(Char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

template <typename Char> bool IsMd5Chars(std::basic_string_view<Char> text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), IsHexDigit<Char>);
}

char16_t ToUpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}
char16_t ToLowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c;
}

bool IsTrimmed(char16_t c) {
    // Takes in tabs, line breaks and NUL, but not the no-break space U+00A0.
    return c <= u' ';
}

bool IsSeparator(char16_t c) {
#ifdef _WIN32
    return c == u'\\' || c == u':';
#else
    return c == u'/';
#endif
}

} // namespace

bool IsMd5Text(std::u16string_view text) {
    return IsMd5Chars(text);
}

bool IsMd5Text(std::string_view text) {
    return IsMd5Chars(text);
}

std::u16string TrimText(std::u16string_view text) {
    std::size_t first = 0;
    while (first < text.size() && IsTrimmed(text[first]))
        ++first;
    std::size_t last = text.size();
    // The bound at `first` keeps an all-blank text from crossing over: for two spaces both ends
    // stop at 2, and the result is empty.
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

bool SameTextNoCase(std::u16string_view a, std::u16string_view b) {
    // Sizes are compared first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return ToUpperAscii(x) == ToUpperAscii(y);
           });
}

std::u16string UpperAscii(std::u16string_view text) {
    std::u16string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToUpperAscii);
    return result;
}

std::u16string LowerAscii(std::u16string_view text) {
    std::u16string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToLowerAscii);
    return result;
}

std::u16string FileNamePart(std::u16string_view path) {
    // base() of the reverse iterator points just past the separator found. With none it is the
    // path's start, so the whole path is returned; a path ending in a separator gives an empty
    // name.
    const auto separator = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    return std::u16string(separator.base(), path.end());
}

} // namespace digest
