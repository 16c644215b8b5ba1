#include "digest/openpgp_store.hpp"

#include "digest/utf.hpp"

#include <cstdlib>

namespace digest::openpgp {

std::u16string DataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // The base directory specification: a relative value is to be ignored.
    if (data && data[0] == '/')
        return Utf8ToUtf16(data) + u"/empreinte";
    const char* home = std::getenv("HOME");
    return Utf8ToUtf16(home ? home : "") + u"/.local/share/empreinte";
}

} // namespace digest::openpgp
