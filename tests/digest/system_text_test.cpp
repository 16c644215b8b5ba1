// The system's error texts follow the locale: its language, and its character set.
#include "digest/digest_error.hpp"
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

} // namespace
