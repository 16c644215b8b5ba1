// The text rules as they are stated, checked against plain readings of those statements, and
// the locale's texts always made of whole characters.
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"
#include "fuzz_check.hpp"

#include <clocale>
#include <cstdint>
#include <string>

namespace {

// Exactly 32 characters, each among "0123456789ABCDEFabcdef".
bool Md5TextAsStated(const std::u16string& text) {
    const std::u16string digits = u"0123456789ABCDEFabcdef";
    if (text.size() != 32)
        return false;
    for (char16_t c : text) {
        if (digits.find(c) == std::u16string::npos)
            return false;
    }
    return true;
}

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool IsSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Every surrogate in a pair, high then low.
bool WholeCharacters(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsSurrogate(text[i]))
            continue;
        if (text[i] > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 ||
            text[i + 1] > 0xDFFF)
            return false;
        ++i;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

    FUZZ_CHECK(digest::IsMd5Text(text) == Md5TextAsStated(text));

    // Trimmed: what lies between the first and the last character above U+0020.
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    const std::u16string trimmed = text.substr(begin, end - begin);
    FUZZ_CHECK(digest::TrimText(text) == trimmed);

    const std::u16string upper = digest::UpperAscii(text);
    const std::u16string lower = digest::LowerAscii(text);
    FUZZ_CHECK(upper.size() == text.size() && lower.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(upper[i] == Upper(text[i]));
        FUZZ_CHECK(Upper(lower[i]) == Upper(text[i]));
        FUZZ_CHECK(lower[i] == text[i] || (text[i] >= u'A' && text[i] <= u'Z'));
    }
    FUZZ_CHECK(digest::SameTextNoCase(text, upper) && digest::SameTextNoCase(lower, text));
    // Two halves: equal exactly when they match position by position once a-z is folded.
    const std::u16string a = text.substr(0, text.size() / 2), b = text.substr(text.size() / 2);
    FUZZ_CHECK(digest::SameTextNoCase(a, b) == (digest::UpperAscii(a) == digest::UpperAscii(b)));
    FUZZ_CHECK(digest::SameTextNoCase(a, b) == digest::SameTextNoCase(b, a));

    const std::u16string name = digest::FileNamePart(text);
    FUZZ_CHECK(text.ends_with(name) && name.find(u'/') == std::u16string::npos);
    FUZZ_CHECK(name.size() == text.size() || text[text.size() - name.size() - 1] == u'/');

    // The raw bytes as a text of the locale: never a broken surrogate pair.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(WholeCharacters(digest::LocaleText(bytes.c_str())));
    return 0;
}
