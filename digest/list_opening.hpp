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

// Whether any entry is of another algorithm than MD5: the main window checks MD5 alone.
bool HoldsOtherThanMd5(const std::vector<ListEntry>& entries);

// When the file, taken in verify mode, is a checksum list to check whole: one that holds an entry
// of another algorithm than MD5, whatever its number of entries; one of more entries than may be
// looked up on the window's thread (kMaxLookedUpEntries); or one whose entries name two or more
// files that exist. An MD5 list naming one existing file fills the main window instead
// (SoleListedFile).
std::optional<ListToCheck> WholeListToCheck(const std::u16string& listPath);

// When the file's sidecar holds a checksum of it of another algorithm than MD5: its checksums of
// the file, each checked once. An MD5 sidecar fills the main window instead (SidecarChecksum).
std::optional<ListToCheck> SidecarToCheck(const std::u16string& path);

} // namespace digest
