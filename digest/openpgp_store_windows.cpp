/*
 * Copies %APPDATA% unit by unit: wchar_t has 16 bits on Windows, so the UTF-16 text is unchanged.
 */
#include "digest/openpgp_store.hpp"

#include <cstdlib>

namespace digest::openpgp {

std::u16string DataFolder() {
    const wchar_t* data = _wgetenv(L"APPDATA");
    std::u16string folder;
    if (data)
        for (const wchar_t* c = data; *c; ++c)
            folder.push_back(static_cast<char16_t>(*c));
    return folder + u"\\empreinte";
}

} // namespace digest::openpgp
