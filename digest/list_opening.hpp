#pragma once

#include "digest/checksum_files.hpp"

#include <optional>
#include <string>
#include <vector>

namespace digest {

// Checksums to check in the list window, each file on the check's own threads.
struct ListToCheck {
    std::vector<ListEntry> entries;
    bool clearSigned = false; // inside a PGP clear signature, which nothing here verifies
};

// Whether any entry is of another algorithm than MD5.
bool HoldsOtherThanMd5(const std::vector<ListEntry>& entries);

// What a file named from outside becomes in verify mode, decided from one read of it, no further
// than kMaxListBytes on the caller's thread (a longer list is read by its check's own thread).
struct OutsideFileUse {
    enum class Kind {
        OrdinaryFile, // no list: the file to check
        OneEntry,     // exactly one entry, MD5 or in a SHA or BLAKE2b sidecar (NAME.sha256):
                      // its file and checksum fill the window
        WholeList,    // two entries or more, or one other than MD5 in any other list
        LongList,     // a list longer than read here, checked whole and read by its check
        BrokenList,   // entries, then a line that is no list line: a file, and the user is told
    };
    Kind kind = Kind::OrdinaryFile;
    ListToCheck list;             // OneEntry: its entry; WholeList: every entry
    std::uint64_t brokenLine = 0; // BrokenList: the line that is no list line
};
OutsideFileUse UseOfOutsideFile(const std::u16string& path);

// Nothing any more: a sidecar of any algorithm fills the main window (SidecarChecksum, or
// ChecksumBesideFile in published_lists.hpp, which says which list it came from). Kept while
// the windows still ask.
std::optional<ListToCheck> SidecarToCheck(const std::u16string& path);

} // namespace digest
