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
    use.list.signature = std::move(reading.signature);
    if (use.list.entries.size() >= 2 || HoldsOtherThanMd5(use.list.entries))
        use.kind = OutsideFileUse::Kind::WholeList;
    else if (use.list.entries.size() == 1)
        use.kind = OutsideFileUse::Kind::OneEntry;
    return use;
}

std::optional<ListToCheck> WholeListToCheck(const std::u16string& listPath) {
    OutsideFileUse use = UseOfOutsideFile(listPath);
    if (use.kind != OutsideFileUse::Kind::WholeList)
        return std::nullopt;
    return std::move(use.list);
}

std::optional<ListToCheck> SidecarToCheck(const std::u16string& path) {
    ListToCheck sidecar;
    const std::vector<ListEntry> entries = SidecarEntries(path, &sidecar.signature);
    if (!HoldsOtherThanMd5(entries))
        return std::nullopt;
    // A sidecar that gives the same checksum twice, by name and alone, has it read once.
    for (const ListEntry& entry : entries) {
        const bool again =
            std::any_of(sidecar.entries.begin(), sidecar.entries.end(), [&](const ListEntry& kept) {
                return kept.algorithm == entry.algorithm &&
                       SameTextNoCase(kept.checksum, entry.checksum);
            });
        if (!again)
            sidecar.entries.push_back(entry);
    }
    return sidecar;
}

} // namespace digest
