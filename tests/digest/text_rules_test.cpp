/*
 * Pins down the text rules around checksums and paths: trimming, recognising an MD5 text,
 * comparing and mapping case, and taking the file name from a path. Most tests run a table of
 * inputs and expected results, with a label or the input itself in the failure message. The inputs
 * sit at the edges of each rule, such as a wrong character in a text of the right length, or a
 * character just outside a letter range.
 */
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace digest;

namespace {

// The expected value holds for text after TrimText, not for text as written.
struct Md5TextCase {
    const char* label;
    std::u16string text;
    bool trimmedIsMd5;
};

// 32 digits, the length of an MD5 in hexadecimal, in both cases; the tables cut or extend it to
// miss that length by one.
const std::u16string kHex = u"0123456789abcdef0123456789ABCDEF";

TEST(IsMd5Text, ChecksumTextsAfterTrimming) {
    // The blank between groups (16 + 1 + 15), the g and the full-width digit all keep 32
    // characters, so the length alone cannot refuse them. The no-break space makes 33 because
    // TrimText leaves it in place.
    const Md5TextCase cases[] = {
        {"lowercase", u"d41d8cd98f00b204e9800998ecf8427e", true},
        {"mixed case", kHex, true},
        {"blanks, tab and CR LF around", u" \t" + kHex + u"\r\n ", true},
        {"blank between groups", u"0123456789abcdef 0123456789ABCDE", false},
        {"31 digits", kHex.substr(1), false},
        {"33 digits", kHex + u"0", false},
        {"a g among 32", u"g123456789abcdef0123456789ABCDEF", false},
        {"full-width digit", u"\uFF10123456789abcdef0123456789ABCDEF", false},
        {"no-break space at the end", kHex + u"\u00A0", false},
        {"empty", u"", false},
        {"blanks only", u"  \t\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMd5Text(TrimText(c.text)), c.trimmedIsMd5) << c.label;
}

// Both texts are 32 characters long, 31 digits and one blank or line end, so a check of the length
// alone would accept them.
TEST(IsMd5Text, DoesNotTrimByItself) {
    EXPECT_FALSE(IsMd5Text(u" " + kHex.substr(1)));
    EXPECT_FALSE(IsMd5Text(kHex.substr(0, 31) + u"\n"));
}

TEST(TrimText, RemovesControlCharactersAndBlanksAtBothEndsOnly) {
    // The explicit length 10 keeps the leading U+0000, at which a plain literal would end. '!' and
    // '~' are the first and last visible ASCII characters and must stay.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"  abc  ", u"abc"},   {std::u16string(u"\0\x01\x1f a b\t\r\n", 10), u"a b"},
        {u" \r\n \n", u""},     {u"\u00A0abc\u00A0", u"\u00A0abc\u00A0"},
        {u"a \t b", u"a \t b"}, {u"", u""},
        {u"!abc~", u"!abc~"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TrimText(in), out) << testing_support::U8(in);
}

TEST(SameTextNoCase, FoldsAsciiLettersOnly) {
    EXPECT_TRUE(
        SameTextNoCase(u"D41D8CD98F00B204E9800998ECF8427E", u"d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(SameTextNoCase(u"", u""));
    EXPECT_FALSE(SameTextNoCase(u"", u"d41d8cd98f00b204e9800998ecf8427e"));
    // U+00E9 and U+00C9 also differ by 0x20, but lie outside ASCII.
    EXPECT_FALSE(SameTextNoCase(u"\u00E9t\u00E9", u"\u00C9t\u00C9"));
    EXPECT_FALSE(SameTextNoCase(u"abc", u"abcd"));
    EXPECT_FALSE(SameTextNoCase(u"[", u"{")); // differ by 0x20 but are no letters
    EXPECT_FALSE(SameTextNoCase(u"abc", u"abd"));
}

TEST(CaseMapping, OnlyAsciiLettersChangeAndLengthStays) {
    // '@' and '[' adjoin A to Z, '`' and '{' adjoin a to z, so a range one too wide would change
    // them; U+FF41 is a full-width a.
    const std::u16string text = u"0aZz\u00E9\u00C9{@`[-\uFF41";
    EXPECT_EQ(UpperAscii(text), u"0AZZ\u00E9\u00C9{@`[-\uFF41");
    EXPECT_EQ(LowerAscii(text), u"0azz\u00E9\u00C9{@`[-\uFF41");
    EXPECT_TRUE(IsMd5Text(UpperAscii(u"d41d8cd98f00b204e9800998ecf8427e")));
}

// The separators depend on the platform, hence two tables; a path that ends in a separator has an
// empty name.
TEST(FileNamePart, TakesWhatFollowsTheLastSeparator) {
    const std::pair<std::u16string, std::u16string> cases[] = {
#ifdef _WIN32
        {u"C:\\Users\\léa\\images\\disque.iso", u"disque.iso"},
        {u"disque.iso", u"disque.iso"},
        {u"C:disque.iso", u"disque.iso"},
        {u"\\\\serveur\\partage\\disque.iso", u"disque.iso"},
        {u"C:\\Users\\léa\\", u""},
        {u"C:", u""},
        {u"", u""},
        // The forward slash is no separator here.
        {u"images/disques/disque.iso", u"images/disques/disque.iso"},
        {u"C:\\Users/léa/disque.iso", u"Users/léa/disque.iso"},
#else
        {u"/home/léa/images/disque.iso", u"disque.iso"},
        {u"disque.iso", u"disque.iso"},
        {u"/home/léa/", u""},
        {u"/", u""},
        {u"", u""},
        // Backslash and colon are ordinary characters in a file name here.
        {u"/tmp/C:\\dossier\\a.txt", u"C:\\dossier\\a.txt"},
#endif
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FileNamePart(in), out) << testing_support::U8(in);
}

} // namespace
