#include "digest/checksum_files.hpp"

#include "digest/file_exists.hpp"
#include "digest/native_path.hpp"
#include "digest/open_file.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace digest {

namespace {

// Where an entry's name leads: a relative name from the list's folder, as md5sum -c run there
// would read it.
std::u16string EntryPath(const std::u16string& listPath, const std::string& name) {
    const std::u16string text = PathText(name);
    if (text.front() == u'/')
        return AbsolutePathText(text);
    const std::u16string list = AbsolutePathText(listPath);
    return AbsolutePathText(list.substr(0, list.rfind(u'/') + 1) + text);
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

std::optional<std::vector<ChecksumEntry>> ReadChecksumList(const std::u16string& path) {
    const auto native = NativePath(path);
    if (!native || native->empty())
        return std::nullopt;
    // Without waiting: a FIFO put in the file's place must not hold the caller.
    const OpenFile file(open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (file.fd() < 0 || fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > kMaxListBytes)
        return std::nullopt;

    ChecksumListParser parser;
    std::array<char, 4096> buffer;
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = read(file.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return parser.Finish();
        // A file that grows while it is read is still held to the bound.
        total += static_cast<std::size_t>(n);
        if (total > kMaxListBytes ||
            !parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return std::nullopt;
    }
}

std::optional<ListedFile> SoleListedFile(const std::u16string& listPath) {
    const auto entries = ReadChecksumList(listPath);
    if (!entries)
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
    std::vector<ListEntry> named;
    for (const ChecksumEntry& entry : *entries) {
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
        if (!entry.name.empty() && EntryPath(path, entry.name) != file)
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
