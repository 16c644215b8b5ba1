#pragma once

#include "digest/checksum_list.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace digest {

// Bigger than any list published beside a download; a bigger file is taken as no list.
constexpr std::size_t kMaxListBytes = 1024 * 1024;

// The entries of the file when it is a checksum list, judged by its content alone. Only a
// regular file of at most kMaxListBytes is read, and the reading stops at the first line that
// is no list line, so an ordinary file costs a read of its first bytes.
std::optional<std::vector<ChecksumEntry>> ReadChecksumList(const std::u16string& path);

// Where an entry's name leads, the path to open: a relative name counts from the list's
// folder, as md5sum -c run there reads it. Nothing is folded: "link/.." is what the system
// makes of it.
std::u16string EntryPath(const std::u16string& listPath, const std::string& name);

// A file named by a checksum list, with the checksum the list gives it.
struct ListedFile {
    std::u16string path;
    std::u16string checksum;
};

// Each entry's name is looked up on the caller's thread, the window's: a list of more entries
// than this is taken as no list of one file, so that a hostile one cannot hold the window
// (such a list is for a check of the whole list, on threads of its own).
constexpr std::size_t kMaxLookedUpEntries = 1024;

// When the file is a checksum list of at most kMaxLookedUpEntries entries and exactly one of
// them names a file that exists, that file and its checksum. Relative names count from the
// list's folder.
std::optional<ListedFile> SoleListedFile(const std::u16string& listPath);

// One entry of a checksum list that names a file.
struct ListEntry {
    std::u16string name;     // as the list writes it: escaped when it holds a line break
    std::u16string path;     // where it leads, a relative name counting from the list's folder
    std::u16string checksum; // as the list gives it
};

// When the file is a checksum list, its entries that name a file, in the list's order.
std::optional<std::vector<ListEntry>> ListEntries(const std::u16string& listPath);
// The same of a list already read.
std::vector<ListEntry> NamedEntries(const std::u16string& listPath,
                                    const std::vector<ChecksumEntry>& entries);

// How many of the entries name a file that exists, counting no further than `enough`.
std::size_t ExistingEntryCount(const std::vector<ListEntry>& entries, std::size_t enough);

// The checksum that the file's sidecar, its own name followed by ".md5", holds for it: a
// checksum alone, or the entries that name the file, when they all give one checksum.
std::optional<std::u16string> SidecarChecksum(const std::u16string& path);

} // namespace digest
