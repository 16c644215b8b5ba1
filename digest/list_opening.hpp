#pragma once

#include "digest/checksum_files.hpp"

#include <optional>
#include <string>
#include <vector>

namespace digest {

// Checksums to check in the list window, each file on the check's own threads.
struct ListToCheck {
    std::vector<ListEntry> entries;
    // The outcome of the list's signature (ListReading::signature); nothing when it has none.
    std::optional<openpgp::SignatureOutcome> signature = std::nullopt;
    // The list's own file, whose signature is verified again when the trusted keys change.
    std::u16string path = {};
};

// What a file named from outside becomes in verify mode, decided from one read of it, no further
// than kMaxListBytes on the caller's thread (a longer list is read by its check's own thread).
struct OutsideFileUse {
    enum class Kind {
        OrdinaryFile, // no list: the file to check
        OneEntry,     // exactly one entry, of any algorithm: its file and checksum fill the
                      // window
        WholeList,    // two entries or more
        LongList,     // a list longer than read here, checked whole and read by its check
        BrokenList,   // entries, then a line that is no list line: a file, and the user is told
    };
    Kind kind = Kind::OrdinaryFile;
    ListToCheck list;             // OneEntry: its entry; WholeList: every entry
    std::uint64_t brokenLine = 0; // BrokenList: the line that is no list line
};
OutsideFileUse UseOfOutsideFile(const std::u16string& path);

} // namespace digest
