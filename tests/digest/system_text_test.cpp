// The system's error texts follow the locale: its language, and its character set.
#include "digest/digest_error.hpp"
#include "test_support.hpp"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace digest;
using namespace testing_support;

namespace {

// Switches the whole C library locale for one test; back to "C" afterwards.
class LocaleSwitch {
  public:
    explicit LocaleSwitch(const char* name) {
        unsetenv("LANGUAGE"); // it would take precedence over the locale's language
        switched_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleSwitch() { std::setlocale(LC_ALL, "C"); }
    bool switched() const { return switched_; }

  private:
    bool switched_;
};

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
