// The system's error texts follow the locale: its language, and its character set.
#include "digest/digest_error.hpp"
#include "digest/utf.hpp"
#include "support/locale_switch.hpp"
#include "test_support.hpp"

#include <cerrno>
#include <gtest/gtest.h>

using namespace digest;
using namespace testing_support;

namespace {

struct LocaleCase {
    const char* locale;
    int errorNumber;
    const char* text; // UTF-8 here
};

// Latin-1 writes "é" as the one byte 0xE9: taken as UTF-8 it would become U+FFFD.
TEST(SystemErrorText, InTheLanguageAndCharacterSetOfTheLocale) {
    const LocaleCase cases[] = {
        {"C", EPERM, "Operation not permitted"},
        {"fr_FR.UTF-8", EPERM, "Opération non permise"},
        {"fr_FR.ISO-8859-1", EPERM, "Opération non permise"},
        {"fr_FR.ISO-8859-1", EIO, "Erreur d'entrée/sortie"},
        {"fr_FR.ISO-8859-1", EACCES, "Permission non accordée"},
    };
    for (const auto& c : cases) {
        LocaleSwitch locale(c.locale);
        ASSERT_TRUE(locale.switched())
            << c.locale << " is missing: scripts/install-deps.sh makes it";
        EXPECT_EQ(U8(SystemErrorText(c.errorNumber)), c.text) << c.locale;
    }
}

// The C library decodes some byte sequences of its UTF-8 locales to values above U+10FFFF,
// which no UTF-16 text can hold: each is one replacement character, as an unknown sequence is.
TEST(LocaleText, ValuesThatAreNoCharacterBecomeOneReplacement) {
    LocaleSwitch locale("C.UTF-8");
    ASSERT_TRUE(locale.switched());
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xF4\x90\x80\x80", u"\uFFFD"},                       // U+110000 in four bytes
        {"a\xF8\x88\x80\x80\x80z", u"a\uFFFDz"},               // five bytes
        {"\xFD\xBF\xBF\xBF\xBF\xBF\xC3\xA9", u"\uFFFD\u00E9"}, // six bytes, then é
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                   // the last plane still passes
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(LocaleText(bytes.c_str()), text) << bytes.size() << " bytes";
}

} // namespace
