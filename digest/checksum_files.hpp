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

// A file named by a checksum list, with the checksum the list gives it.
struct ListedFile {
    std::u16string path;
    std::u16string checksum;
};

// Each entry's name is looked up on the caller's thread, the window's: a list of more entries
// than this is taken as no list of one file, so that a hostile one cannot hold the window
// (such a list is for a check of the whole list, on threads of its own).
constexpr std::size_t kMaxLookedUpEntries = 1024;

// When the file is a checksum list of MD5 entries alone, at most kMaxLookedUpEntries of them, and
// exactly one of them names a file that exists, that file and its checksum. Relative names count
// from the list's folder.
std::optional<ListedFile> SoleListedFile(const std::u16string& listPath);

// One entry of a checksum list that names a file.
struct ListEntry {
    std::u16string name;     // as the rows and the report write it (WrittenName)
    std::u16string path;     // where it leads, a relative name counting from the list's folder
    std::u16string checksum; // as the list gives it
    Algorithm algorithm = Algorithm::Md5;
};

// When the file is a checksum list, its entries that name a file, in the list's order. A
// checksum alone names none, except in a SHA sidecar (NAME.sha256 and the like, see
// SidecarEntries): there it is NAME's.
std::optional<std::vector<ListEntry>> ListEntries(
    const std::u16string& listPath, std::optional<openpgp::SignatureOutcome>* signature = nullptr);

// The entries of the list at listPath that name a file, in the list's order.
std::vector<ListEntry> NamedEntries(const std::u16string& listPath,
                                    const std::vector<ChecksumEntry>& entries);

// How many of the entries name a file that exists, counting no further than `enough`.
std::size_t ExistingEntryCount(const std::vector<ListEntry>& entries, std::size_t enough);

// The checksums that the file's sidecar holds for it: a checksum alone, or the entries that name
// the file. The sidecar is the first of NAME.md5, NAME.sha512, NAME.sha512sum, NAME.sha256,
// NAME.sha256sum, NAME.sha1 and NAME.sha1sum that holds any; each entry's name is the file's
// as the sidecar writes it (its own name for a checksum alone), its path the file's.
std::vector<ListEntry> SidecarEntries(
    const std::u16string& path, std::optional<openpgp::SignatureOutcome>* signature = nullptr);

// The MD5 checksum that the file's sidecar holds for it, when it holds MD5 checksums alone and
// they all agree.
std::optional<std::u16string> SidecarChecksum(const std::u16string& path);

} // namespace digest
