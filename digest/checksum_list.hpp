#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digest {

// One line of a checksum list: an MD5 checksum and the name of the file it belongs to.
struct ChecksumEntry {
    std::string checksum; // 32 hexadecimal digits, in the list's own letter case
    std::string name;     // the name's bytes, escapes undone; it may carry folders. Empty
                          // for a line that is a checksum alone, as a file's own
                          // "NAME.md5" often holds
    bool operator==(const ChecksumEntry&) const = default;
};

// Reads an MD5 checksum list as it arrives, piece by piece. Lines are "HASH  name" or
// "HASH *name" (a single blank also separates them), "MD5 (name) = HASH" or "MD5(name)= HASH", or
// HASH alone; a line that starts with a backslash has its name escaped ("\\", "\n", "\r"). Lines
// end with LF or CR LF, and blanks may come before the checksum. Blank lines and lines whose first
// non-blank character is "#" are skipped. Any other line, a NUL byte or a line longer than
// kMaxLineBytes (its LF not counted) makes the whole text no list, however the bytes are split
// between calls of Feed.
class ChecksumListParser {
  public:
    // Longer than any name the system allows, with every byte escaped.
    static constexpr std::size_t kMaxLineBytes = 16 * 1024;

    // Takes the next bytes. False once the text can no longer be a list: reading may stop.
    bool Feed(std::string_view bytes);
    // After the last bytes: the entries, or nothing when the text is no list (a malformed
    // line, or no entry at all).
    std::optional<std::vector<ChecksumEntry>> Finish();

    // The lines taken whole so far; once the text is no list, the number (from 1) of the line
    // that made it so.
    std::size_t lineNumber() const { return lines_; }
    // Some line before any failure was an entry: the text started as a list.
    bool startedAsList() const { return !entries_.empty(); }

  private:
    bool TakeLine(std::string_view line);

    std::string pending_;
    std::vector<ChecksumEntry> entries_;
    std::size_t lines_ = 0;
    bool atStart_ = true;
    bool failed_ = false;
};

// The whole text at once.
std::optional<std::vector<ChecksumEntry>> ParseChecksumList(std::string_view text);

} // namespace digest
