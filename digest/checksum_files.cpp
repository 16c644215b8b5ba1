#include "digest/checksum_files.hpp"

#include "digest/file_exists.hpp"
#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <array>

namespace digest {

std::u16string EntryPath(const std::u16string& listPath, const std::string& name) {
    return PathNextTo(listPath, PathText(name));
}

namespace {

// A file's sidecars, its own name followed by one of these, in the order they are looked for.
constexpr std::u16string_view kMd5Sidecar = u".md5";
constexpr std::u16string_view kShaSidecars[] = {u".sha512",    u".sha512sum", u".sha256",
                                                u".sha256sum", u".sha1",      u".sha1sum"};

// The file that a SHA sidecar is named after: its own name without the suffix.
std::optional<std::u16string> ShaSidecarsFile(const std::u16string& sidecar) {
    for (const std::u16string_view suffix : kShaSidecars)
        if (sidecar.size() > suffix.size() && sidecar.ends_with(suffix) &&
            !FileNamePart(sidecar.substr(0, sidecar.size() - suffix.size())).empty())
            return sidecar.substr(0, sidecar.size() - suffix.size());
    return std::nullopt;
}

// The name as a list line writes it: a name that holds a line break can only be written
// escaped, so it is shown so, and stays on one line.
std::u16string WrittenName(const std::string& name) {
    if (name.find_first_of("\n\r") == std::string::npos)
        return PathText(name);
    std::string written;
    for (const char c : name) {
        if (c == '\\')
            written += "\\\\";
        else if (c == '\n')
            written += "\\n";
        else if (c == '\r')
            written += "\\r";
        else
            written += c;
    }
    return PathText(written);
}

} // namespace

std::optional<std::vector<ChecksumEntry>> ReadChecksumList(const std::u16string& path,
                                                           bool* clearSigned) {
    // The digest's own open, which never waits: a FIFO put in the file's place must not hold
    // the caller.
    const NativeFile file = NativeFile::Open(path);
    if (!file.isOpen() || !file.isRegular() || file.sizeAtOpen() > kMaxListBytes)
        return std::nullopt;

    ChecksumListParser parser;
    std::array<unsigned char, 4096> buffer;
    std::size_t total = 0;
    for (;;) {
        const auto n = file.Read(buffer.data(), buffer.size());
        if (!n)
            return std::nullopt;
        if (*n == 0) {
            if (clearSigned)
                *clearSigned = parser.clearSigned();
            return parser.Finish();
        }
        // A file that grows while it is read is still held to the bound.
        total += *n;
        if (total > kMaxListBytes ||
            !parser.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), *n)))
            return std::nullopt;
    }
}

std::optional<ListedFile> SoleListedFile(const std::u16string& listPath) {
    const auto entries = ReadChecksumList(listPath);
    if (!entries || entries->size() > kMaxLookedUpEntries ||
        std::any_of(entries->begin(), entries->end(),
                    [](const ChecksumEntry& entry) { return entry.algorithm != Algorithm::Md5; }))
        return std::nullopt;
    std::optional<ListedFile> found;
    for (const ChecksumEntry& entry : *entries) {
        if (entry.name.empty())
            continue;
        std::u16string path = EntryPath(listPath, entry.name);
        if (!IsExistingFile(path))
            continue;
        if (found)
            return std::nullopt;
        found = ListedFile{std::move(path), Utf8ToUtf16(entry.checksum)};
    }
    return found;
}

std::optional<std::vector<ListEntry>> ListEntries(const std::u16string& listPath,
                                                  bool* clearSigned) {
    const auto entries = ReadChecksumList(listPath, clearSigned);
    if (!entries)
        return std::nullopt;
    const std::optional<std::u16string> ownFile = ShaSidecarsFile(listPath);
    std::vector<ListEntry> named;
    for (const ChecksumEntry& entry : *entries) {
        if (entry.name.empty()) {
            // A checksum alone names no file, but in NAME.sha256 and the like it is NAME's.
            if (ownFile && entry.algorithm != Algorithm::Md5)
                named.push_back(ListEntry{FileNamePart(*ownFile), *ownFile,
                                          Utf8ToUtf16(entry.checksum), entry.algorithm});
            continue;
        }
        named.push_back(ListEntry{WrittenName(entry.name), EntryPath(listPath, entry.name),
                                  Utf8ToUtf16(entry.checksum), entry.algorithm});
    }
    return named;
}

std::size_t ExistingEntryCount(const std::vector<ListEntry>& entries, std::size_t enough) {
    std::size_t count = 0;
    for (const ListEntry& entry : entries) {
        if (count >= enough)
            break;
        if (IsExistingFile(entry.path))
            ++count;
    }
    return count;
}

std::vector<ListEntry> SidecarEntries(const std::u16string& path, bool* clearSigned) {
    std::vector<std::u16string_view> suffixes = {kMd5Sidecar};
    suffixes.insert(suffixes.end(), std::begin(kShaSidecars), std::end(kShaSidecars));
    const std::u16string file = AbsolutePathText(path);
    for (const std::u16string_view suffix : suffixes) {
        const auto entries = ReadChecksumList(path + std::u16string(suffix), clearSigned);
        if (!entries)
            continue;
        std::vector<ListEntry> found;
        for (const ChecksumEntry& entry : *entries) {
            if (!entry.name.empty() && !SamePathText(EntryPath(path, entry.name), file))
                continue;
            found.push_back(
                ListEntry{entry.name.empty() ? FileNamePart(path) : WrittenName(entry.name), path,
                          Utf8ToUtf16(entry.checksum), entry.algorithm});
        }
        if (!found.empty())
            return found;
    }
    return {};
}

std::optional<std::u16string> SidecarChecksum(const std::u16string& path) {
    std::optional<std::u16string> found;
    for (const ListEntry& entry : SidecarEntries(path)) {
        if (entry.algorithm != Algorithm::Md5)
            return std::nullopt;
        if (!found)
            found = entry.checksum;
        else if (!SameTextNoCase(*found, entry.checksum))
            return std::nullopt;
    }
    return found;
}

} // namespace digest
