#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

// Switches the whole C library locale for one test, and back. The locales the tests use are
// made by scripts/install-deps.sh.
class LocaleSwitch {
  public:
    explicit LocaleSwitch(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        unsetenv("LANGUAGE"); // it would take precedence over the locale's language
        switched_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleSwitch() { std::setlocale(LC_ALL, previous_.c_str()); }
    LocaleSwitch(const LocaleSwitch&) = delete;
    LocaleSwitch& operator=(const LocaleSwitch&) = delete;
    bool switched() const { return switched_; }

  private:
    std::string previous_;
    bool switched_;
};
