#pragma once

#include "digest/algorithm.hpp"

#include <optional>
#include <string>

namespace digest {

// Where the check of one entry of a list stands.
enum class EntryOutcome {
    Waiting,
    Reading,
    Match,
    Mismatch,
    Missing,    // no file by that name
    Unreadable, // a file that cannot be opened or read, or that is no file a digest reads
    Cancelled,
};

struct EntryState {
    EntryOutcome outcome = EntryOutcome::Waiting;
    std::u16string reason; // Unreadable: the system's text
    bool folder = false;   // Unreadable: the entry names a folder
    // Match of an entry that may be a digest by several algorithms: the one that matched.
    std::optional<Algorithm> matchedBy = std::nullopt;
};

} // namespace digest
