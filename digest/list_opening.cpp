#include "digest/list_opening.hpp"

#include "digest/text_rules.hpp"

#include <algorithm>

namespace digest {

bool HoldsOtherThanMd5(const std::vector<ListEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const ListEntry& entry) { return entry.algorithm != Algorithm::Md5; });
}

std::optional<ListToCheck> WholeListToCheck(const std::u16string& listPath) {
    ListToCheck list;
    auto entries = ListEntries(listPath, &list.clearSigned);
    if (!entries || !(HoldsOtherThanMd5(*entries) || entries->size() > kMaxLookedUpEntries ||
                      ExistingEntryCount(*entries, 2) >= 2))
        return std::nullopt;
    list.entries = std::move(*entries);
    return list;
}

std::optional<ListToCheck> SidecarToCheck(const std::u16string& path) {
    ListToCheck sidecar;
    const std::vector<ListEntry> entries = SidecarEntries(path, &sidecar.clearSigned);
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
