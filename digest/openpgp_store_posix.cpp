#include "digest/openpgp_store.hpp"

#include "digest/utf.hpp"

#include <cstdlib>

namespace digest::openpgp {

std::u16string DataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as desktops ignore it: ~/.local/share instead.
    if (data && data[0] == '/')
        return Utf8ToUtf16(data) + u"/empreinte";
    const char* home = std::getenv("HOME");
    return Utf8ToUtf16(home ? home : "") + u"/.local/share/empreinte";
}

} // namespace digest::openpgp
