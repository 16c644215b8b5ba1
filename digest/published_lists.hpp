#pragma once

#include "digest/algorithm.hpp"
#include "digest/openpgp_verify.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace digest {

// The lists that publishers put beside their files, by name, in any letter case: SHA512SUMS,
// SHA256SUMS, SHA1SUMS, MD5SUMS, B2SUMS, CHECKSUM, *-CHECKSUM, CHECKSUM.SHA512-*,
// CHECKSUM.SHA256-*, sha256sum.txt, sha256sums.txt, sha512sums.txt, b2sums.txt, md5sum.txt.
bool IsPublishedListName(std::u16string_view name);

// A checksum of a file found beside it, and where.
struct BesideChecksum {
    enum class Kind {
        None,     // no sidecar or list names the file (or the search was stopped)
        Found,    // the checksum to check the file against
        Conflict, // a list names the file with different checksums: nothing is to be trusted
    };
    Kind kind = Kind::None;
    std::u16string checksum; // Found: as the list gives it
    AlgorithmSet candidates; // Found: the algorithms it may be a digest of, to try in one read
    std::u16string listName; // Found, Conflict: the file name of the list ("SHA256SUMS")
    // Found: the outcome of that list's signature (ListReading::signature); nothing when the
    // list has none.
    std::optional<openpgp::SignatureOutcome> signature = std::nullopt;
};

// What the publishers' lists in the file's folder say of it: each list named so
// (IsPublishedListName) of at most kMaxListBytes, clear-signed or not, read for the entries that
// name the file ("name", "*name", "./name", BSD and openssl lines, a full path to it). Where
// several lists name it, the strongest checksum (Strength) wins, the first list in name order
// among equals; a list that names it twice with checksums that disagree makes a Conflict. The
// folder is listed once; stop is looked at before each list is read. Blocks on the reads: for a
// worker thread.
BesideChecksum PublishedChecksum(const std::u16string& path, const std::atomic<bool>& stop);

// The file's sidecar first (NAME.md5, NAME.sha256 … FindSidecar), then the publishers' lists.
BesideChecksum ChecksumBesideFile(const std::u16string& path, const std::atomic<bool>& stop);

} // namespace digest
