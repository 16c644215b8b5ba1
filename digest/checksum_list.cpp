#include "digest/checksum_list.hpp"

#include "digest/text_rules.hpp"

namespace digest {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// "MD5 (name) = HASH", and the same without blanks as openssl dgst writes it.
constexpr std::string_view kTagStart = "MD5 (";
constexpr std::string_view kTagEnd = ") = ";
constexpr std::string_view kTightTagStart = "MD5(";
constexpr std::string_view kTightTagEnd = ")= ";
constexpr std::size_t kMd5Digits = 32;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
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

// "HASH  name", "HASH *name" or "HASH name".
std::optional<ChecksumEntry> PlainEntry(std::string_view text) {
    if (text.size() <= kMd5Digits || !IsBlank(text[kMd5Digits]))
        return std::nullopt;
    std::size_t nameStart = kMd5Digits + 1;
    // The text or binary marker, unless it is all there is of the name.
    if (text.size() > nameStart + 1 && (text[nameStart] == ' ' || text[nameStart] == '*'))
        ++nameStart;
    return ChecksumEntry{std::string(text.substr(0, kMd5Digits)),
                         std::string(text.substr(nameStart))};
}

// "MD5 (name) = HASH" without its start; the name may itself hold the end mark, the last one
// ends it.
std::optional<ChecksumEntry> TaggedEntry(std::string_view text, std::string_view endMark) {
    const std::size_t end = text.rfind(endMark);
    if (end == std::string_view::npos)
        return std::nullopt;
    return ChecksumEntry{std::string(text.substr(end + endMark.size())),
                         std::string(text.substr(0, end))};
}

std::optional<ChecksumEntry> LineEntry(std::string_view text) {
    if (text.starts_with(kTagStart))
        return TaggedEntry(text.substr(kTagStart.size()), kTagEnd);
    if (text.starts_with(kTightTagStart))
        return TaggedEntry(text.substr(kTightTagStart.size()), kTightTagEnd);
    return PlainEntry(text);
}

} // namespace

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
    atStart_ = false;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    if (line.empty() || line.front() == '#')
        return true;

    std::string_view bare = line;
    while (IsBlank(bare.back()))
        bare.remove_suffix(1);
    if (IsMd5Text(bare)) {
        entries_.push_back(ChecksumEntry{std::string(bare), {}});
        return true;
    }

    const bool escaped = line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    auto entry = LineEntry(line);
    if (!entry || !IsMd5Text(entry->checksum) || entry->name.empty())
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
