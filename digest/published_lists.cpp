/*
 * Looks for a checksum of a file in what lies beside it. ChecksumBesideFile asks for a sidecar
 * and, only when there is none, goes on to the publishers' lists in the same folder.
 * PublishedChecksum filters the folder's names, reads the lists in sorted order and gathers the
 * matching entries of one list into one ListedChecksum. Reported turns that into the result on
 * both routes, and the list's signature outcome is attached afterwards. No state is kept between
 * calls.
 */
#include "digest/published_lists.hpp"

#include "digest/checksum_files.hpp"
#include "digest/folder_names.hpp"
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <optional>

namespace digest {

namespace {

// Names here, and the suffix and prefixes below, must be in capitals: they are compared with an
// upper-cased name, so a lower-case letter would never match.
constexpr std::u16string_view kListNames[] = {
    u"SHA512SUMS",     u"SHA256SUMS",     u"SHA1SUMS",        u"MD5SUMS",
    u"B2SUMS",         u"CHECKSUM",       u"SHA256SUM.TXT",   u"SHA256SUMS.TXT",
    u"SHA512SUMS.TXT", u"B2SUMS.TXT",     u"MD5SUM.TXT"};
constexpr std::u16string_view kListSuffix = u"-CHECKSUM";
constexpr std::u16string_view kListPrefixes[] = {u"CHECKSUM.SHA512-", u"CHECKSUM.SHA256-"};

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// Folds only A to Z; the bytes of other UTF-8 characters must be equal as they stand.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// Whether an entry's name may name the file whose name is `name` (UTF-8): the name itself, or
// after a separator. Only a cheap sieve: the entry's path then decides.
bool MayName(std::string_view entryName, std::string_view name) {
    // For the name "a.iso", "dir/a.iso" passes, while "data.iso" ends the same but has 't' before
    // the match and is refused. The size test comes first so that the index cannot fall below zero
    // when both are equally long.
    return EndsWithNoCase(entryName, name) &&
           (entryName.size() == name.size() ||
            IsSeparator(entryName[entryName.size() - name.size() - 1]));
}

BesideChecksum Reported(const ListedChecksum& listed, const std::u16string& listName) {
    switch (listed.kind) {
    case ListedChecksum::Kind::Found:
        return BesideChecksum{BesideChecksum::Kind::Found, listed.checksum, listed.candidates,
                              listName};
    case ListedChecksum::Kind::Conflict:
        return BesideChecksum{BesideChecksum::Kind::Conflict, {}, {}, listName};
    case ListedChecksum::Kind::None:
        break;
    }
    return {};
}

} // namespace

bool IsPublishedListName(std::u16string_view name) {
    const std::u16string upper = UpperAscii(name);
    const std::u16string_view text = upper;
    if (std::find(std::begin(kListNames), std::end(kListNames), text) != std::end(kListNames))
        return true;
    // Something must stand before the suffix: "-CHECKSUM" alone is no list.
    if (text.size() > kListSuffix.size() && text.ends_with(kListSuffix))
        return true;
    return std::any_of(std::begin(kListPrefixes), std::end(kListPrefixes),
                       [&](std::u16string_view prefix) {
                           return text.size() > prefix.size() && text.starts_with(prefix);
                       });
}

BesideChecksum PublishedChecksum(const std::u16string& path, const std::atomic<bool>& stop) {
    const std::u16string file = AbsolutePathText(path);
    const std::u16string name = FileNamePart(file);
    if (name.empty())
        return {};
    // Cutting off only the name keeps the separator at the end, so folder + listName needs none
    // added.
    const std::u16string folder = file.substr(0, file.size() - name.size());
    // A name that is no UTF-8 (bytes of another encoding) is sieved by nothing but its path.
    const std::optional<std::string> nameBytes = Utf16ToUtf8(name);

    std::vector<std::u16string> lists = FolderNames(folder);
    std::erase_if(lists, [](const std::u16string& list) { return !IsPublishedListName(list); });
    std::sort(lists.begin(), lists.end());

    BesideChecksum best;
    for (const std::u16string& listName : lists) {
        // A stop drops even a checksum already found, since an unread list might hold a stronger
        // one or a conflict.
        if (stop.load())
            return {};
        const std::u16string listPath = folder + listName;
        std::optional<openpgp::SignatureOutcome> signature;
        const auto entries = ReadChecksumList(listPath, &signature);
        if (!entries)
            continue;
        const PathsNextTo pathOf(listPath);
        ListedChecksum listed;
        for (const ChecksumEntry& entry : *entries) {
            // The cheap tests come first, so that a path is built only for entries whose name can
            // match.
            if (entry.name.empty() || (nameBytes && !MayName(entry.name, *nameBytes)) ||
                !SamePathText(pathOf(PathText(entry.name)), file))
                continue;
            TakeListedChecksum(listed, Utf8ToUtf16(entry.checksum), entry.Candidates());
        }
        BesideChecksum found = Reported(listed, listName);
        found.signature = std::move(signature);
        // A conflict ends the search at once and outranks a checksum already found in an earlier
        // list.
        if (found.kind == BesideChecksum::Kind::Conflict)
            return found;
        // The comparison is strict, so among equals the earlier list stays.
        if (found.kind == BesideChecksum::Kind::Found &&
            (best.kind == BesideChecksum::Kind::None ||
             Strength(found.candidates.First()) > Strength(best.candidates.First())))
            best = std::move(found);
    }
    return best;
}

BesideChecksum ChecksumBesideFile(const std::u16string& path, const std::atomic<bool>& stop) {
    // A sidecar settles the answer: the lists are not read, even if one holds a stronger checksum.
    if (const auto sidecar = FindSidecar(path)) {
        ListedChecksum listed;
        for (const ListEntry& entry : sidecar->entries)
            TakeListedChecksum(listed, entry.checksum, entry.Candidates());
        BesideChecksum found = Reported(listed, FileNamePart(sidecar->path));
        found.signature = sidecar->signature;
        return found;
    }
    if (stop.load())
        return {};
    return PublishedChecksum(path, stop);
}

} // namespace digest
