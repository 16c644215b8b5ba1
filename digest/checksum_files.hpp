#pragma once

#include "digest/checksum_list.hpp"
#include "digest/openpgp_verify.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace digest {

// Bigger than any list published beside a download; a bigger file is taken as no list.
constexpr std::size_t kMaxListBytes = 1024 * 1024;

// The entries of the file when it is a checksum list, judged by its content alone. Only a
// regular file of at most kMaxListBytes is read, and the reading stops at the first line that
// is no list line, so an ordinary file costs a read of its first bytes. signature, when given,
// receives the list's signature's outcome (ListReading::signature).
std::optional<std::vector<ChecksumEntry>> ReadChecksumList(
    const std::u16string& path, std::optional<openpgp::SignatureOutcome>* signature = nullptr);

// How a file read as a checksum list turned out.
enum class ListVerdict {
    List,       // a list, read whole: its entries
    NotList,    // an ordinary file: its first line, or its first bytes, are no list's
    Broken,     // entries first, then a line that is no list line
    TooLarge,   // list lines as far as read, in a file longer than kMaxStreamedListBytes
    Unfinished, // list lines as far as it was read, and more to read
};

struct ListReading {
    ListVerdict verdict = ListVerdict::NotList;
    std::vector<ChecksumEntry> entries; // List
    std::uint64_t line = 0;             // Broken: the number of the line that is no list line
    // List: the outcome of its signature, a clear signature or one beside it (ListSignature);
    // nothing when it has none. A clear-signed list's entries are those of its signed text alone.
    std::optional<openpgp::SignatureOutcome> signature = std::nullopt;
};

// The most of a list read, streamed, on a thread of the list's check: far more than any list
// of a folder's files, and bounded so that what the entries cost stays well within memory.
constexpr std::uint64_t kMaxStreamedListBytes = 256ull * 1024 * 1024;

// Reads a regular file as a checksum list, streamed, up to `readBytes` of it (a longer one is
// Unfinished, or TooLarge past kMaxStreamedListBytes), stopping at the first line that is no
// list line. A file that cannot be opened or read is NotList; memory running out, TooLarge.
// Asked for kMaxStreamedListBytes, a file longer than that is TooLarge at once, unread: its
// first bytes were read as a list already.
ListReading ReadList(const std::u16string& path, std::uint64_t readBytes);

// Where an entry's name leads, the path to open: a relative name counts from the list's
// folder, as md5sum -c run there reads it. Nothing is folded: "link/.." is what the system
// makes of it.
std::u16string EntryPath(const std::u16string& listPath, const std::string& name);

// One entry of a checksum list that names a file.
struct ListEntry {
    std::u16string name;     // as the rows and the report write it (WrittenName)
    std::u16string path;     // where it leads, a relative name counting from the list's folder
    std::u16string checksum; // as the list gives it
    Algorithm algorithm = Algorithm::Md5;
    AlgorithmSet also = {}; // as ChecksumEntry's: BLAKE2b-512 beside SHA-512 for 128 untagged digits
    // Every algorithm the checksum may be a digest of, to try in one read (MatchChecksum).
    AlgorithmSet Candidates() const {
        AlgorithmSet candidates = also;
        candidates.Add(algorithm);
        return candidates;
    }
};

// The entries of the list at listPath that name a file, in the list's order.
std::vector<ListEntry> NamedEntries(const std::u16string& listPath,
                                    const std::vector<ChecksumEntry>& entries);

// The file that a SHA or BLAKE2b sidecar (NAME.sha256, NAME.b2 …) is named after: its own name
// without the suffix; nothing for any other name.
std::optional<std::u16string> ShaSidecarsFile(const std::u16string& sidecar);

// The file's sidecar: the first of NAME.md5, NAME.sha512, NAME.sha512sum, NAME.b2,
// NAME.sha256, NAME.sha256sum, NAME.sha1 and NAME.sha1sum that holds a checksum of it, and
// those checksums: a checksum alone, or the entries that name the file. Each entry's name is
// the file's as the sidecar writes it (its own name for a checksum alone), its path the file's.
struct Sidecar {
    std::u16string path;
    std::vector<ListEntry> entries; // at least one
    // The outcome of the sidecar's signature (ListReading::signature); nothing when it has none.
    std::optional<openpgp::SignatureOutcome> signature = std::nullopt;
};
std::optional<Sidecar> FindSidecar(const std::u16string& path);

// The entries of the file's sidecar (FindSidecar); none without one.
std::vector<ListEntry> SidecarEntries(
    const std::u16string& path, std::optional<openpgp::SignatureOutcome>* signature = nullptr);

// What one list says of one file: the checksum it gives, the strongest where it gives several
// of different algorithms (Strength), or a conflict: two different checksums that may be
// digests by the same algorithm.
struct ListedChecksum {
    enum class Kind { None, Found, Conflict };
    Kind kind = Kind::None;
    std::u16string checksum; // Found: as the list gives it
    AlgorithmSet candidates; // Found: the algorithms to try (ListEntry::Candidates)
    bool operator==(const ListedChecksum&) const = default;
};
// Adds one more checksum of the file from the same list.
void TakeListedChecksum(ListedChecksum& listed, std::u16string_view checksum,
                        AlgorithmSet candidates);

// What the file's sidecar says of it, any algorithm.
ListedChecksum SidecarListedChecksum(const std::u16string& path);

// The checksum that the file's sidecar holds for it, any algorithm: the strongest, unless two
// of its checksums of one algorithm disagree.
std::optional<std::u16string> SidecarChecksum(const std::u16string& path);

} // namespace digest
