#include "digest/checksum_list.hpp"

#include <algorithm>
#include <utility>

namespace digest {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// "TAG (name) = HASH", and "TAG(name)= HASH" as openssl dgst writes it.
constexpr std::string_view kTagEnd = ") = ";
constexpr std::string_view kTightTagEnd = ")= ";
// No tag is longer ("BLAKE2B-512").
constexpr std::size_t kLongestTag = 11;
// A PGP clear signature's armour.
constexpr std::string_view kSignedMessage = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kSignatureStart = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view kSignatureEnd = "-----END PGP SIGNATURE-----";
constexpr std::string_view kDashEscape = "- ";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name of a line that starts with a backslash; nothing for an unknown escape.
std::optional<std::string> Unescape(std::string_view name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            plain += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            plain += '\\';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return plain;
}

// A checksum without a tag, its algorithms told by its number of digits; nothing when no
// algorithm has that many.
std::optional<ChecksumEntry> UntaggedEntry(std::string_view checksum, std::string_view name) {
    AlgorithmSet candidates = CandidatesOfDigits(checksum.size());
    if (candidates.empty() || !IsHexText(checksum))
        return std::nullopt;
    ChecksumEntry entry{std::string(checksum), std::string(name), candidates.First(), {}};
    for (const Algorithm other : candidates.List())
        if (other != entry.algorithm)
            entry.also.Add(other);
    return entry;
}

// "HASH  name", "HASH *name" or "HASH name": the number of digits tells the algorithm.
std::optional<ChecksumEntry> PlainEntry(std::string_view text) {
    const std::size_t digits = text.find_first_of(" \t");
    if (digits == std::string_view::npos)
        return std::nullopt;
    std::size_t nameStart = digits + 1;
    // The text or binary marker, unless it is all there is of the name.
    if (text.size() > nameStart + 1 && (text[nameStart] == ' ' || text[nameStart] == '*'))
        ++nameStart;
    return UntaggedEntry(text.substr(0, digits), text.substr(nameStart));
}

// "TAG (name) = HASH" or "TAG(name)= HASH"; the name may itself hold the end mark, the last one
// ends it.
std::optional<ChecksumEntry> TaggedEntry(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || open > kLongestTag + 1)
        return std::nullopt;
    const bool spaced = open > 0 && text[open - 1] == ' ';
    const auto algorithm = AlgorithmOfTag(text.substr(0, spaced ? open - 1 : open));
    if (!algorithm)
        return std::nullopt;
    const std::string_view endMark = spaced ? kTagEnd : kTightTagEnd;
    const std::string_view rest = text.substr(open + 1);
    const std::size_t end = rest.rfind(endMark);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view checksum = rest.substr(end + endMark.size());
    if (checksum.size() != DigestDigits(*algorithm) || !IsHexText(checksum))
        return std::nullopt;
    return ChecksumEntry{std::string(checksum), std::string(rest.substr(0, end)), *algorithm, {}};
}

std::optional<ChecksumEntry> LineEntry(std::string_view text) {
    if (auto tagged = TaggedEntry(text))
        return tagged;
    return PlainEntry(text);
}

} // namespace

void ChecksumListParser::ExpectBytes(std::uint64_t size) {
    // The shortest entry line is a checksum of 32 digits alone; an unused room is never
    // touched, so costs no memory.
    constexpr std::uint64_t kShortestEntryLine = 33;
    constexpr std::uint64_t kMostRoomedBytes = 1024 * 1024;
    entries_.reserve(std::size_t(std::min(size, kMostRoomedBytes) / kShortestEntryLine));
}

bool ChecksumListParser::Feed(std::string_view bytes) {
    if (failed_)
        return false;
    // No text holds a NUL: this ends most binary files at their first bytes, on the line
    // that holds it.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        if (Feed(bytes.substr(0, nul)))
            ++lines_;
        failed_ = true;
        return false;
    }
    pending_.append(bytes);
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
        ++lines_;
        // However the bytes came, a complete line is held to the same bound as a partial one.
        if (end - start > kMaxLineBytes ||
            !TakeLine(std::string_view(pending_).substr(start, end - start))) {
            failed_ = true;
            return false;
        }
    }
    pending_.erase(0, start);
    if (pending_.size() > kMaxLineBytes) {
        ++lines_;
        failed_ = true;
    }
    return !failed_;
}

std::optional<std::vector<ChecksumEntry>> ChecksumListParser::Finish() {
    if (!failed_ && !pending_.empty()) {
        ++lines_;
        if (!TakeLine(pending_))
            failed_ = true;
    }
    pending_.clear();
    if (failed_ || entries_.empty())
        return std::nullopt;
    return std::move(entries_);
}

bool ChecksumListParser::TakeLine(std::string_view line) {
    if (atStart_ && line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const std::string_view armour = WithoutTrailingBlanks(line);
    if (std::exchange(atStart_, false) && armour == kSignedMessage) {
        part_ = Part::ArmourHeaders;
        return true;
    }
    switch (part_) {
    case Part::Plain:
        return TakeListLine(line);
    case Part::ArmourHeaders: // "Hash: SHA256" and the like, up to a blank line
        if (armour.empty())
            part_ = Part::SignedText;
        return true;
    case Part::SignedText:
        if (armour == kSignatureStart) {
            part_ = Part::Signature;
            return true;
        }
        if (line.starts_with(kDashEscape))
            line.remove_prefix(kDashEscape.size());
        return TakeListLine(line);
    case Part::Signature:
        if (armour == kSignatureEnd)
            part_ = Part::AfterSignature;
        return true;
    case Part::AfterSignature: // nothing is signed there
        return armour.find_first_not_of(" \t") == std::string_view::npos;
    }
    return false;
}

bool ChecksumListParser::TakeListLine(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    if (line.empty() || line.front() == '#')
        return true;

    const std::string_view bare = WithoutTrailingBlanks(line);
    if (auto alone = UntaggedEntry(bare, {})) {
        entries_.push_back(std::move(*alone));
        return true;
    }

    const bool escaped = line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    auto entry = LineEntry(line);
    if (!entry || entry->name.empty())
        return false;
    if (escaped) {
        auto name = Unescape(entry->name);
        if (!name)
            return false;
        entry->name = std::move(*name);
    }
    entries_.push_back(std::move(*entry));
    return true;
}

std::optional<std::vector<ChecksumEntry>> ParseChecksumList(std::string_view text) {
    ChecksumListParser parser;
    parser.Feed(text);
    return parser.Finish();
}

} // namespace digest
