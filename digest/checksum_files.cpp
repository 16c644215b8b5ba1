#include "digest/checksum_files.hpp"

#include "digest/file_exists.hpp"
#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <array>

namespace digest {

std::u16string EntryPath(const std::u16string& listPath, const std::string& name) {
    return PathNextTo(listPath, PathText(name));
}

namespace {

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

std::optional<std::vector<ChecksumEntry>> ReadChecksumList(const std::u16string& path) {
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
        if (*n == 0)
            return parser.Finish();
        // A file that grows while it is read is still held to the bound.
        total += *n;
        if (total > kMaxListBytes ||
            !parser.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), *n)))
            return std::nullopt;
    }
}

std::optional<ListedFile> SoleListedFile(const std::u16string& listPath) {
    const auto entries = ReadChecksumList(listPath);
    if (!entries || entries->size() > kMaxLookedUpEntries)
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

std::optional<std::vector<ListEntry>> ListEntries(const std::u16string& listPath) {
    const auto entries = ReadChecksumList(listPath);
    if (!entries)
        return std::nullopt;
    return NamedEntries(listPath, *entries);
}

std::vector<ListEntry> NamedEntries(const std::u16string& listPath,
                                    const std::vector<ChecksumEntry>& entries) {
    std::vector<ListEntry> named;
    for (const ChecksumEntry& entry : entries) {
        if (entry.name.empty())
            continue; // a checksum alone names no file
        named.push_back(ListEntry{WrittenName(entry.name), EntryPath(listPath, entry.name),
                                  Utf8ToUtf16(entry.checksum)});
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

std::optional<std::u16string> SidecarChecksum(const std::u16string& path) {
    const auto entries = ReadChecksumList(path + u".md5");
    if (!entries)
        return std::nullopt;
    const std::u16string file = AbsolutePathText(path);
    std::optional<std::u16string> found;
    for (const ChecksumEntry& entry : *entries) {
        if (!entry.name.empty() && !SamePathText(EntryPath(path, entry.name), file))
            continue;
        const std::u16string checksum = Utf8ToUtf16(entry.checksum);
        if (!found)
            found = checksum;
        else if (!SameTextNoCase(*found, checksum))
            return std::nullopt;
    }
    return found;
}

} // namespace digest
