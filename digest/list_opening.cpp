/*
 * Reads the named file once, up to a size cap, and turns the reader's verdict into a kind of use,
 * passing entries on only when the verdict is a list.
 */
#include "digest/list_opening.hpp"

#include "digest/text_rules.hpp"

namespace digest {

OutsideFileUse UseOfOutsideFile(const std::u16string& path) {
    OutsideFileUse use;
    ListReading reading = ReadList(path, kMaxListBytes);
    switch (reading.verdict) {
    case ListVerdict::List:
        break;
    case ListVerdict::Unfinished:
        // Entries already read are dropped: `list` stays empty for this kind.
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
    use.list.path = path;
    use.list.signature = std::move(reading.signature);
    // One checksum, of any algorithm, fills the main window, which checks every digest.
    if (use.list.entries.size() >= 2)
        use.kind = OutsideFileUse::Kind::WholeList;
    else if (use.list.entries.size() == 1)
        use.kind = OutsideFileUse::Kind::OneEntry;
    // With zero entries the kind is still OrdinaryFile, though `list` already holds the path and
    // signature.
    return use;
}

} // namespace digest
