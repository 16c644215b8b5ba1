#include "digest/list_opening.hpp"

#include "digest/text_rules.hpp"

#include <algorithm>

namespace digest {

bool HoldsOtherThanMd5(const std::vector<ListEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const ListEntry& entry) { return entry.algorithm != Algorithm::Md5; });
}

OutsideFileUse UseOfOutsideFile(const std::u16string& path) {
    OutsideFileUse use;
    ListReading reading = ReadList(path, kMaxListBytes);
    switch (reading.verdict) {
    case ListVerdict::List:
        break;
    case ListVerdict::Unfinished:
        use.kind = OutsideFileUse::Kind::LongList;
        return use;
    case ListVerdict::Broken:
        use.kind = OutsideFileUse::Kind::BrokenList;
        use.brokenLine = reading.line;
        return use;
    case ListVerdict::NotList:
    case ListVerdict::TooLarge:
        return use;
    }
    use.list.entries = NamedEntries(path, reading.entries);
    use.list.clearSigned = reading.clearSigned;
    // A SHA or BLAKE2b sidecar of one checksum fills the main window as an MD5 list of one entry
    // does; another list of one such entry is still checked in the list window.
    const bool sidecar = ShaSidecarsFile(path).has_value();
    if (use.list.entries.size() >= 2 || (HoldsOtherThanMd5(use.list.entries) && !sidecar))
        use.kind = OutsideFileUse::Kind::WholeList;
    else if (use.list.entries.size() == 1)
        use.kind = OutsideFileUse::Kind::OneEntry;
    return use;
}

std::optional<ListToCheck> SidecarToCheck(const std::u16string& path) {
    (void)path;
    return std::nullopt;
}

} // namespace digest
