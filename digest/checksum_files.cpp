#include "digest/checksum_files.hpp"

#include "digest/file_exists.hpp"
#include "digest/list_report.hpp"
#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <array>
#include <new>

namespace digest {

std::u16string EntryPath(const std::u16string& listPath, const std::string& name) {
    return PathNextTo(listPath, PathText(name));
}

namespace {

ListReading ReadListFrom(const NativeFile& file, std::uint64_t readBytes) {
    ChecksumListParser parser;
    const auto stopped = [&parser] {
        ListReading reading;
        if (parser.startedAsList()) {
            reading.verdict = ListVerdict::Broken;
            reading.line = parser.lineNumber();
        }
        return reading;
    };
    // Told at once, not after 256 MiB read: what a list's first bytes are was asked first.
    if (readBytes >= kMaxStreamedListBytes && file.sizeAtOpen() > kMaxStreamedListBytes)
        return ListReading{ListVerdict::TooLarge, {}, 0};
    // A file that grows while it is read is still held to the bound.
    const std::uint64_t bound = std::min(readBytes, kMaxStreamedListBytes);
    std::array<unsigned char, 4096> buffer;
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t wanted =
            total < bound ? std::size_t(std::min<std::uint64_t>(buffer.size(), bound - total)) : 1;
        const auto n = file.Read(buffer.data(), wanted);
        if (!n)
            return {};
        if (*n == 0) {
            auto entries = parser.Finish();
            if (!entries)
                return stopped();
            return ListReading{ListVerdict::List, std::move(*entries), 0};
        }
        if (total >= bound) // list lines up to the bound, and more bytes
            return ListReading{bound >= kMaxStreamedListBytes ? ListVerdict::TooLarge
                                                              : ListVerdict::Unfinished,
                               {},
                               0};
        total += *n;
        if (!parser.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), *n)))
            return stopped();
    }
}

} // namespace

ListReading ReadList(const std::u16string& path, std::uint64_t readBytes) {
    // The digest's own open, which never waits: a FIFO put in the file's place must not hold
    // the caller.
    const NativeFile file = NativeFile::Open(path);
    if (!file.isOpen() || !file.isRegular())
        return {};
    try {
        return ReadListFrom(file, readBytes);
    } catch (const std::bad_alloc&) {
        return ListReading{ListVerdict::TooLarge, {}, 0};
    }
}

std::optional<std::vector<ChecksumEntry>> ReadChecksumList(const std::u16string& path) {
    const NativeFile file = NativeFile::Open(path);
    if (!file.isOpen() || !file.isRegular() || file.sizeAtOpen() > kMaxListBytes)
        return std::nullopt;
    ListReading reading = ReadListFrom(file, kMaxListBytes);
    if (reading.verdict != ListVerdict::List)
        return std::nullopt;
    return std::move(reading.entries);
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

std::vector<ListEntry> NamedEntries(const std::u16string& listPath,
                                    const std::vector<ChecksumEntry>& entries) {
    std::vector<ListEntry> named;
    for (const ChecksumEntry& entry : entries) {
        if (entry.name.empty())
            continue; // a checksum alone names no file
        named.push_back(ListEntry{list_report::WrittenName(entry.name),
                                  EntryPath(listPath, entry.name), Utf8ToUtf16(entry.checksum)});
    }
    return named;
}

std::optional<std::vector<ListEntry>> ListEntries(const std::u16string& listPath) {
    const auto entries = ReadChecksumList(listPath);
    if (!entries)
        return std::nullopt;
    return NamedEntries(listPath, *entries);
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
