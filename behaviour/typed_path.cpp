#include "behaviour/typed_path.hpp"

#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <optional>

namespace behaviour {

namespace {

constexpr std::u16string_view kFileScheme = u"file://";
constexpr std::u16string_view kLocalHost = u"localhost";

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The address's path with each %XX put back as the byte it stands for: the bytes are the name's
// UTF-8 (or, here, the system's own bytes). A "%" without two digits after it stays as it is.
std::optional<std::u16string> PercentDecoded(std::u16string_view text) {
    const auto bytes = digest::Utf16ToUtf8(text);
    if (!bytes)
        return std::nullopt;
    std::string decoded;
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char c = (*bytes)[i];
        if (c == '%' && i + 2 < bytes->size() && HexValue((*bytes)[i + 1]) >= 0 &&
            HexValue((*bytes)[i + 2]) >= 0) {
            decoded += char(HexValue((*bytes)[i + 1]) * 16 + HexValue((*bytes)[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return digest::PathText(decoded);
}

// "file://host/path" to the path it names on this machine; nothing when it is no such address.
std::optional<std::u16string> FileAddressPath(std::u16string_view text) {
    if (text.size() < kFileScheme.size() ||
        !digest::SameTextNoCase(text.substr(0, kFileScheme.size()), kFileScheme))
        return std::nullopt;
    const std::u16string_view rest = text.substr(kFileScheme.size());
    const std::size_t slash = rest.find(u'/');
    if (slash == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view host = rest.substr(0, slash);
    auto path = PercentDecoded(rest.substr(slash));
    if (!path)
        return std::nullopt;
    const bool local = host.empty() || digest::SameTextNoCase(host, kLocalHost);
#ifdef _WIN32
    for (char16_t& c : *path)
        if (c == u'/')
            c = u'\\';
    if (!local)
        return u"\\\\" + std::u16string(host) + *path; // a share: \\server\share\…
    // "\C:\…" is the drive's path with the address's leading slash.
    if (path->size() >= 3 && (*path)[2] == u':')
        path->erase(0, 1);
    return path;
#else
    if (!local)
        return std::nullopt; // another machine's file is no path here
    return path;
#endif
}

} // namespace

std::u16string TypedPath(std::u16string_view text) {
    std::u16string trimmed = digest::TrimText(text);
    // Inside the quotes nothing is trimmed: a name may start or end with a blank.
    const bool quoted = trimmed.size() >= 2 && trimmed.front() == u'"' &&
                        trimmed.find(u'"', 1) == trimmed.size() - 1;
    if (quoted)
        trimmed = trimmed.substr(1, trimmed.size() - 2);
    if (auto path = FileAddressPath(trimmed))
        return std::move(*path);
    return quoted ? trimmed : std::u16string(text);
}

} // namespace behaviour
