#pragma once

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
};

} // namespace digest
