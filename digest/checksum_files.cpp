/*
 * Reads checksum lists and finds the checksums that sidecar files give for a file. ReadListFrom
 * does the reading for both public readers, passing each piece to the parser and then to the
 * signature check. Above it, FindSidecar tries the suffixes in turn and keeps the entries that
 * concern the file. TakeListedChecksum then folds those entries into one checksum, none, or a
 * conflict.
 */
#include "digest/checksum_files.hpp"

#include "digest/file_exists.hpp"
#include "digest/list_signature.hpp"
#include "digest/written_name.hpp"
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

// A file's sidecars, its own name followed by one of these, in the order they are looked for.
constexpr std::u16string_view kMd5Sidecar = u".md5";
constexpr std::u16string_view kShaSidecars[] = {u".sha512", u".sha512sum", u".b2",
                                                u".sha256", u".sha256sum", u".sha1",
                                                u".sha1sum"};

} // namespace

// "dir/a.iso.sha256" gives "dir/a.iso". A path that is only a suffix after its folder, such as
// "dir/.sha256", belongs to no file. ".md5" is not among these suffixes, so an MD5 sidecar gives
// nothing here.
std::optional<std::u16string> ShaSidecarsFile(const std::u16string& sidecar) {
    for (const std::u16string_view suffix : kShaSidecars)
        if (sidecar.size() > suffix.size() && sidecar.ends_with(suffix) &&
            !FileNamePart(sidecar.substr(0, sidecar.size() - suffix.size())).empty())
            return sidecar.substr(0, sidecar.size() - suffix.size());
    return std::nullopt;
}

namespace {

// Reads at most readBytes, and never more than kMaxStreamedListBytes, plus one byte to see whether
// the file goes on. The entries are handed over only when the end of the file is reached; every
// other way out returns a verdict without them.
ListReading ReadListFrom(const std::u16string& path, const NativeFile& file,
                         std::uint64_t readBytes) {
    ChecksumListParser parser;
    ListSignature signature(path);
    // When the parser gives up, the text is a broken list only if it had begun as one, and then
    // the line is told. Otherwise the default reading is returned.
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
    parser.ExpectBytes(std::min(file.sizeAtOpen(), bound));
    std::array<unsigned char, 4096> buffer;
    std::uint64_t total = 0;
    for (;;) {
        // Once the bound is reached, one more byte is asked for, to tell a file that ends there
        // from a longer one. With a bound of 10000 and full reads, the sizes asked are 4096, 4096,
        // 1808, then 1: no byte means a complete list, one byte means Unfinished.
        const std::size_t wanted =
            total < bound ? std::size_t(std::min<std::uint64_t>(buffer.size(), bound - total)) : 1;
        const auto n = file.Read(buffer.data(), wanted);
        if (!n)
            return {};
        if (*n == 0) {
            auto entries = parser.Finish();
            if (!entries)
                return stopped();
            ListReading reading{ListVerdict::List, std::move(*entries), 0};
            // When the check yields a signed text, the entries are parsed again from that text
            // alone, so lines outside it do not count. If it does not parse as a list, the verdict
            // stays List but there are no entries.
            if (auto verified = signature.Finish(parser)) {
                reading.signature = std::move(verified->outcome);
                if (verified->signedText)
                    reading.entries = ParseChecksumList(*verified->signedText)
                                          .value_or(std::vector<ChecksumEntry>());
            }
            return reading;
        }
        if (total >= bound) // list lines up to the bound, and more bytes
            return ListReading{bound >= kMaxStreamedListBytes ? ListVerdict::TooLarge
                                                              : ListVerdict::Unfinished,
                               {},
                               0};
        total += *n;
        const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), *n);
        if (!parser.Feed(bytes))
            return stopped();
        // The signature takes the bytes after the parser has accepted them, since it is also given
        // the parser's state.
        signature.Take(bytes, parser);
    }
}

} // namespace

ListReading ReadList(const std::u16string& path, std::uint64_t readBytes) {
    // The digest's own open, which never waits: a FIFO put in the file's place must not hold
    // the caller.
    const NativeFile file = NativeFile::Open(path);
    if (!file.isOpen() || !file.isRegular())
        return {};
    // Running out of memory on a huge list is reported as too large instead of reaching the caller
    // as an exception.
    try {
        return ReadListFrom(path, file, readBytes);
    } catch (const std::bad_alloc&) {
        return ListReading{ListVerdict::TooLarge, {}, 0};
    }
}

// Stricter than ReadList: a file over kMaxListBytes is refused before any reading, and one that
// grows past it meanwhile fails the verdict test. A list without entries counts as no list. The
// signature pointer may be null, and its target is written only on success.
std::optional<std::vector<ChecksumEntry>> ReadChecksumList(
    const std::u16string& path, std::optional<openpgp::SignatureOutcome>* signature) {
    const NativeFile file = NativeFile::Open(path);
    if (!file.isOpen() || !file.isRegular() || file.sizeAtOpen() > kMaxListBytes)
        return std::nullopt;
    ListReading reading = ReadListFrom(path, file, kMaxListBytes);
    if (reading.verdict != ListVerdict::List || reading.entries.empty())
        return std::nullopt;
    if (signature)
        *signature = std::move(reading.signature);
    return std::move(reading.entries);
}

// Keeps the list's order, but may return fewer entries than it was given, since a checksum without
// a name is dropped unless the list is itself a file's sidecar.
std::vector<ListEntry> NamedEntries(const std::u16string& listPath,
                                    const std::vector<ChecksumEntry>& entries) {
    const std::optional<std::u16string> ownFile = ShaSidecarsFile(listPath);
    const PathsNextTo pathOf(listPath);
    std::vector<ListEntry> named;
    named.reserve(entries.size());
    for (const ChecksumEntry& entry : entries) {
        if (entry.name.empty()) {
            // A checksum alone names no file, but in NAME.sha256 and the like it is NAME's.
            if (ownFile && entry.algorithm != Algorithm::Md5)
                named.push_back(ListEntry{FileNamePart(*ownFile), *ownFile,
                                          Utf8ToUtf16(entry.checksum), entry.algorithm,
                                          entry.also});
            continue;
        }
        named.push_back(ListEntry{WrittenName(entry.name),
                                  pathOf(PathText(entry.name)), Utf8ToUtf16(entry.checksum),
                                  entry.algorithm, entry.also});
    }
    return named;
}


// Returns the first sidecar with at least one entry for the file, so for "a.iso" a usable
// "a.iso.md5" hides "a.iso.sha512". A sidecar that is unreadable or names only other files is
// passed over and the search goes on.
std::optional<Sidecar> FindSidecar(const std::u16string& path) {
    std::vector<std::u16string_view> suffixes = {kMd5Sidecar};
    suffixes.insert(suffixes.end(), std::begin(kShaSidecars), std::end(kShaSidecars));
    const std::u16string file = AbsolutePathText(path);
    for (const std::u16string_view suffix : suffixes) {
        Sidecar sidecar{path + std::u16string(suffix), {}, std::nullopt};
        const auto entries = ReadChecksumList(sidecar.path, &sidecar.signature);
        if (!entries)
            continue;
        for (const ChecksumEntry& entry : *entries) {
            // A checksum without a name is taken as this file's; a named one must lead to the same
            // path. The sidecar lies in the file's own folder, so resolving names against path is
            // the same as against the sidecar.
            if (!entry.name.empty() && !SamePathText(EntryPath(path, entry.name), file))
                continue;
            sidecar.entries.push_back(
                ListEntry{entry.name.empty() ? FileNamePart(path)
                                             : WrittenName(entry.name),
                          path, Utf8ToUtf16(entry.checksum), entry.algorithm, entry.also});
        }
        if (!sidecar.entries.empty())
            return sidecar;
    }
    return std::nullopt;
}

// Leaves the signature's target untouched when no sidecar is found.
std::vector<ListEntry> SidecarEntries(const std::u16string& path,
                                      std::optional<openpgp::SignatureOutcome>* signature) {
    auto sidecar = FindSidecar(path);
    if (!sidecar)
        return {};
    if (signature)
        *signature = std::move(sidecar->signature);
    return std::move(sidecar->entries);
}

// Call it once per entry, with the same listed each time. A conflict is final: no later entry
// changes it. An entry without candidates is ignored.
void TakeListedChecksum(ListedChecksum& listed, std::u16string_view checksum,
                        AlgorithmSet candidates) {
    using Kind = ListedChecksum::Kind;
    if (listed.kind == Kind::Conflict || candidates.empty())
        return;
    if (listed.kind == Kind::None) {
        listed = ListedChecksum{Kind::Found, std::u16string(checksum), candidates};
        return;
    }
    // Two checksums that may be digests by one algorithm: the same, or a conflict.
    if (const AlgorithmSet both = listed.candidates & candidates; !both.empty()) {
        // Letter case does not matter in hexadecimal. An untagged line of 128 digits may be
        // SHA-512 or BLAKE2b-512; the same digits tagged BLAKE2b leave only BLAKE2b-512.
        if (SameTextNoCase(listed.checksum, checksum))
            listed.candidates = both; // a tag narrows an untagged line
        else
            listed = ListedChecksum{Kind::Conflict, {}, {}};
        return;
    }
    // With no algorithm in common the two cannot contradict each other, so the stronger is kept:
    // SHA-256 (3) gives way to SHA-512 (5), and a later MD5 (0) changes nothing. At equal strength
    // the first one stays. First may be asked because neither set is empty here.
    if (Strength(candidates.First()) > Strength(listed.candidates.First()))
        listed = ListedChecksum{Kind::Found, std::u16string(checksum), candidates};
}

ListedChecksum SidecarListedChecksum(const std::u16string& path) {
    ListedChecksum listed;
    for (const ListEntry& entry : SidecarEntries(path))
        TakeListedChecksum(listed, entry.checksum, entry.Candidates());
    return listed;
}

// Both a conflict and the lack of any checksum give nullopt; a caller that must tell them apart
// needs SidecarListedChecksum.
std::optional<std::u16string> SidecarChecksum(const std::u16string& path) {
    ListedChecksum listed = SidecarListedChecksum(path);
    if (listed.kind != ListedChecksum::Kind::Found)
        return std::nullopt;
    return std::move(listed.checksum);
}

} // namespace digest
