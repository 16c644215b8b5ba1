#pragma once

#include <string>
#include <string_view>

namespace digest {

// How a file's writing ended.
enum class WriteOutcome {
    Written,
    Refused, // the folder may not be written: read-only, or not the user's
    Full,    // no room left on the disk (or the user's quota)
    Failed,  // any other error of the system
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Written;
    int error = 0; // the system's error code, unless Written
};

// Writes the bytes to a temporary file beside path, flushes it to the disk, then renames it to
// path, replacing any file there: a reader sees the old file whole or the new one whole, never
// part of either. On failure the temporary file is removed and the old file stays as it was.
WriteResult WriteFileAtomically(const std::u16string& path, std::string_view bytes);

// Whether something, of any kind, exists at path (a link counts, even a broken one).
bool PathTaken(const std::u16string& path);

} // namespace digest
