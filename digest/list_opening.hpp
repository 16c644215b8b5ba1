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
};

// Whether any entry is of another algorithm than MD5: the main window checks MD5 alone.
bool HoldsOtherThanMd5(const std::vector<ListEntry>& entries);

// What a file named from outside becomes in verify mode, decided from one read of it, no further
// than kMaxListBytes on the caller's thread (a longer list is read by its check's own thread).
struct OutsideFileUse {
    enum class Kind {
        OrdinaryFile, // no list: the file to check
        OneEntry,     // an MD5 list of exactly one entry: its file and checksum fill the window
        WholeList,    // two entries or more, or any entry of another algorithm than MD5
        LongList,     // a list longer than read here, checked whole and read by its check
        BrokenList,   // entries, then a line that is no list line: a file, and the user is told
    };
    Kind kind = Kind::OrdinaryFile;
    ListToCheck list;             // OneEntry: its entry; WholeList: every entry
    std::uint64_t brokenLine = 0; // BrokenList: the line that is no list line
};
OutsideFileUse UseOfOutsideFile(const std::u16string& path);

// The entries to check whole when UseOfOutsideFile says WholeList.
std::optional<ListToCheck> WholeListToCheck(const std::u16string& listPath);

// When the file's sidecar holds a checksum of it of another algorithm than MD5: its checksums of
// the file, each checked once. An MD5 sidecar fills the main window instead (SidecarChecksum).
std::optional<ListToCheck> SidecarToCheck(const std::u16string& path);

} // namespace digest
