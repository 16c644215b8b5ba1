#pragma once

#include "digest/algorithm.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digest {

// One line of a checksum list: a checksum, the algorithm it is a digest of, and the name of the
// file it belongs to.
struct ChecksumEntry {
    std::string checksum; // hexadecimal digits, as many as the algorithm's digest has, in the
                          // list's own letter case
    std::string name;     // the name's bytes, escapes undone; it may carry folders. Empty
                          // for a line that is a checksum alone, as a file's own
                          // "NAME.md5" or "NAME.sha256" often holds
    Algorithm algorithm = Algorithm::Md5; // the one its tag names, or the first its length
                                          // allows
    AlgorithmSet also = {}; // the others its length allows, without a tag: BLAKE2b-512 beside
                       // SHA-512 for 128 digits (b2sum's lines are sha512sum's); none otherwise
    // Every algorithm the checksum may be a digest of: `algorithm` and `also`.
    AlgorithmSet Candidates() const {
        AlgorithmSet candidates = also;
        candidates.Add(algorithm);
        return candidates;
    }
    bool operator==(const ChecksumEntry&) const = default;
};

// Reads a checksum list as it arrives, piece by piece. Lines are "HASH  name" or "HASH *name"
// (a single blank also separates them), "TAG (name) = HASH" or "TAG(name)= HASH", or HASH alone;
// a line that starts with a backslash has its name escaped ("\\", "\n", "\r"). A tag names the
// algorithm (algorithm.hpp); without one, the number of digits does, and 128 digits are SHA-512
// or BLAKE2b-512 (`also`), tried both ways by the check. One list may mix them.
// Lines end with LF or CR LF, and blanks may come before the checksum. Blank lines and lines
// whose first non-blank character is "#" are skipped. A text that starts with a PGP clear
// signature's armour is read as its signed text (dash-escaped lines unescaped), the armour's
// headers and the signature being skipped; the signature is not verified. Any other line, a NUL
// byte or a line longer than kMaxLineBytes (its LF not counted) makes the whole text no list,
// however the bytes are split between calls of Feed.
class ChecksumListParser {
  public:
    // Longer than any name the system allows, with every byte escaped.
    static constexpr std::size_t kMaxLineBytes = 16 * 1024;

    // The text's size, when known before it is fed: room is made at once for as many entries
    // as its first mebibyte can hold, rather than grown a copy at a time.
    void ExpectBytes(std::uint64_t size);
    // Takes the next bytes. False once the text can no longer be a list: reading may stop.
    bool Feed(std::string_view bytes);
    // After the last bytes: the entries, or nothing when the text is no list (a malformed
    // line, or no entry at all).
    std::optional<std::vector<ChecksumEntry>> Finish();
    // The text came inside a PGP clear signature.
    bool clearSigned() const { return part_ != Part::Plain; }

    // The lines taken whole so far; once the text is no list, the number (from 1) of the line
    // that made it so.
    std::size_t lineNumber() const { return lines_; }
    // Some line before any failure was an entry: the text started as a list.
    bool startedAsList() const { return !entries_.empty(); }

  private:
    // Where a clear-signed text is; Plain for any other.
    enum class Part { Plain, ArmourHeaders, SignedText, Signature, AfterSignature };

    bool TakeLine(std::string_view line);
    bool TakeListLine(std::string_view line);

    std::string pending_;
    std::vector<ChecksumEntry> entries_;
    Part part_ = Part::Plain;
    std::size_t lines_ = 0;
    bool atStart_ = true;
    bool failed_ = false;
};

// The whole text at once.
std::optional<std::vector<ChecksumEntry>> ParseChecksumList(std::string_view text);

} // namespace digest
