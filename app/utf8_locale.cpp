#include "app/utf8_locale.hpp"

#if defined(__unix__)
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

namespace {

bool IsC(const char* name) {
    return name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
}

} // namespace

void StartInUtf8WhereTheLocaleIsC() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)
        return;
    if (!IsC(std::setlocale(LC_CTYPE, nullptr)) || !std::setlocale(LC_CTYPE, "C.UTF-8"))
        return;
    // Qt sets the locale again from the environment: the environment says it too. LC_ALL,
    // when set, outweighs LC_CTYPE; C.UTF-8 differs from C in its character set only.
    const char* all = std::getenv("LC_ALL");
    if (all && *all) {
        if (IsC(all))
            setenv("LC_ALL", "C.UTF-8", 1);
    } else {
        setenv("LC_CTYPE", "C.UTF-8", 1);
    }
}
#else
void StartInUtf8WhereTheLocaleIsC() {}
#endif
