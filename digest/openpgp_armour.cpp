/*
 * Decodes armour blocks to their bytes, and takes clear-signed messages apart into shown text,
 * canonical text, hash names and signature packets. Lines cuts the input into views and keeps the
 * byte offset reached. ReadClearSigned makes a single forward pass with it (begin line, headers,
 * signed lines, signature block, remainder), then hands the block's slice to Dearmour, which
 * relies on Base64Decode and Crc24. A missing part of the frame gives nothing, while altered
 * framing still gives a result, marked tampered.
 */
#include "digest/openpgp_armour.hpp"

#include "digest/openpgp_limits.hpp"

#include <array>

namespace digest::openpgp {

namespace {

// One line of a text: its bytes without the line end, and the line end itself ("\n", "\r\n"
// or nothing for a last line without one).
struct Line {
    // Both views point into the text given to Lines, which must outlive them.
    std::string_view content;
    std::string_view end;
};

class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(Line& line) {
        if (position_ >= text_.size())
            return false;
        const std::size_t newline = text_.find('\n', position_);
        const std::size_t stop = newline == std::string_view::npos ? text_.size() : newline;
        std::size_t contentEnd = stop;
        // The first test keeps an empty line from reaching back into the line before. For "a\r\n"
        // the content is "a" and the end "\r\n"; only one "\r" is taken off, so a second one stays
        // in the content.
        if (contentEnd > position_ && text_[contentEnd - 1] == '\r')
            --contentEnd;
        line.content = text_.substr(position_, contentEnd - position_);
        const std::size_t next = newline == std::string_view::npos ? text_.size() : newline + 1;
        line.end = text_.substr(contentEnd, next - contentEnd);
        position_ = next;
        return true;
    }
    // The offset at which the next line starts. Read before Next it marks the start of the line
    // about to come, read after Next the end of the line just taken.
    std::size_t position() const { return position_; }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimEnd(text);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// Each byte's value in base64; -1 for a blank, -2 for "=", -3 for any other byte.
const std::array<signed char, 256>& Base64Values() {
    // Built once, on the first call. Indexes go through unsigned char because a plain char may be
    // negative.
    static const auto table = [] {
        std::array<signed char, 256> values{};
        values.fill(-3);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        for (const char blank : {' ', '\t', '\r', '\n'})
            values[static_cast<unsigned char>(blank)] = -1;
        values['='] = -2;
        return values;
    }();
    return table;
}

// Standard base64 with its padding; blanks ignored. Nothing on any other character.
std::optional<std::string> Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    bool padding = false;
    const auto& values = Base64Values();
    for (const char c : text) {
        const int value = values[static_cast<unsigned char>(c)];
        if (value == -1)
            continue;
        if (value == -2) {
            padding = true;
            continue;
        }
        // Of the negative values only -3 can get here. Once a "=" was seen, further data
        // characters are refused as well.
        if (value < 0 || padding)
            return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        // At most 12 bits wait here, so older ones may shift out at the top unharmed. "TWFu"
        // leaves 4, 2 and then 0 bits over while it yields "M", "a" and "n".
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

std::string BeginLine(std::string_view kind) {
    return "-----BEGIN PGP " + std::string(kind) + "-----";
}

std::string EndLine(std::string_view kind) { return "-----END PGP " + std::string(kind) + "-----"; }

constexpr std::string_view kSignedMessage = "-----BEGIN PGP SIGNED MESSAGE-----";

} // namespace

std::uint32_t Crc24(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            // Each entry is what eight shifts make of one byte at the top of the 24-bit register.
            // The constant has bit 24 set too, so the XOR also clears the bit just shifted out.
            std::uint32_t crc = byte << 16;
            for (int i = 0; i < 8; ++i) {
                crc <<= 1;
                if (crc & 0x1000000u)
                    crc ^= 0x1864CFBu;
            }
            entries[byte] = crc & 0xFFFFFFu;
        }
        return entries;
    }();
    std::uint32_t crc = 0xB704CEu;
    // The register's top byte, mixed with the input byte, picks the entry that replaces eight
    // single shifts. Empty input returns the start value.
    for (const char c : bytes)
        crc = ((crc << 8) & 0xFFFFFFu) ^ table[((crc >> 16) ^ static_cast<unsigned char>(c)) & 0xFF];
    return crc;
}

bool LooksArmoured(std::string_view bytes) {
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes.substr(first).starts_with("-----BEGIN PGP ");
}

std::optional<std::string> Dearmour(std::string_view text, std::string_view kind) {
    const std::string begin = BeginLine(kind);
    const std::string end = EndLine(kind);
    Lines lines(text);
    Line line;
    std::string out;
    bool found = false;
    while (lines.Next(line)) {
        // Blocks of another kind are passed over line by line here. Each match makes the inner
        // loop consume one whole block, up to its end line.
        if (TrimEnd(line.content) != begin)
            continue;
        found = true;
        // Headers ("Key: value") up to a blank line; a line of another shape starts the data.
        std::string data;
        bool inHeaders = true;
        bool ended = false;
        std::size_t headers = 0;
        std::optional<std::string> checksum;
        while (lines.Next(line)) {
            const std::string_view content = Trim(line.content);
            if (inHeaders) {
                if (content.empty()) {
                    inHeaders = false;
                    continue;
                }
                // Base64 has no colon, so this test cannot take a data line for a header.
                if (content.find(": ") != std::string_view::npos && content.front() != '=') {
                    if (++headers > kMaxArmourHeaders)
                        return std::nullopt;
                    continue;
                }
                inHeaders = false;
            }
            // This must come before the test for dashes, since the end line starts with them too.
            // Any other such line, a second begin line for instance, breaks the block.
            if (content == end) {
                ended = true;
                break;
            }
            if (content.starts_with("-----"))
                return std::nullopt;
            // "=" and four base64 characters: 24 bits, so exactly three bytes once decoded.
            if (content.size() == 5 && content.front() == '=') {
                checksum = Base64Decode(content.substr(1));
                if (!checksum || checksum->size() != 3)
                    return std::nullopt;
                continue;
            }
            if (checksum) // data after the checksum line
                return std::nullopt;
            // Base64 needs four characters for every three bytes, rounded up, hence the factor and
            // the extra 4. Testing before the append keeps data within the limit, which counts for
            // each block separately.
            if (data.size() + content.size() > kMaxKeyFileBytes * 4 / 3 + 4)
                return std::nullopt;
            data.append(content);
        }
        if (!ended)
            return std::nullopt;
        auto decoded = Base64Decode(data);
        if (!decoded)
            return std::nullopt;
        // The checksum is optional: a block without one is accepted as decoded. It covers the
        // decoded bytes, highest byte first, so 12 34 56 in hex reads as 0x123456.
        if (checksum) {
            const auto* c = reinterpret_cast<const unsigned char*>(checksum->data());
            const std::uint32_t expected = (std::uint32_t{c[0]} << 16) | (c[1] << 8) | c[2];
            if (Crc24(*decoded) != expected)
                return std::nullopt;
        }
        // Reached only by a block that passed every test. A later broken block still discards all
        // that was gathered.
        out += *decoded;
    }
    // Tells a text without such a block, which gives nothing, from an empty block, which gives an
    // empty string.
    if (!found)
        return std::nullopt;
    return out;
}

bool LooksClearSigned(std::string_view bytes) {
    Lines lines(bytes);
    Line line;
    while (lines.Next(line))
        if (TrimEnd(line.content) == kSignedMessage)
            return true;
    return false;
}

std::optional<ClearSigned> ReadClearSigned(std::string_view bytes) {
    ClearSigned message;
    if (bytes.size() > kMaxClearSignedBytes) {
        // Too large to be a list: no text, and a signature that fails.
        message.tampered = true;
        return message;
    }
    Lines lines(bytes);
    Line line;
    // Blank lines only before the message: any other text there is outside the signature.
    bool begun = false;
    while (lines.Next(line)) {
        const std::string_view content = TrimEnd(line.content);
        if (content == kSignedMessage) {
            begun = true;
            break;
        }
        if (!content.empty())
            message.tampered = true;
    }
    if (!begun)
        return std::nullopt;
    // Only "Hash:" headers, up to a blank line.
    bool headersEnded = false;
    std::size_t headers = 0;
    while (lines.Next(line)) {
        const std::string_view content = TrimEnd(line.content);
        if (content.empty()) {
            headersEnded = true;
            break;
        }
        // A wrong header marks the message but does not end the loop: the blank line must still be
        // found, as the signed text starts behind it.
        if (++headers > kMaxArmourHeaders || !content.starts_with("Hash: ")) {
            message.tampered = true;
            continue;
        }
        std::string_view names = content.substr(6);
        while (!names.empty()) {
            const std::size_t comma = names.find(',');
            // "SHA256, SHA512" gives two names, and empty ones between commas are skipped. Without
            // a comma, substr takes the rest.
            const std::string_view name = Trim(names.substr(0, comma));
            if (!name.empty())
                message.hashHeaders.emplace_back(name);
            // Without this exit the loop would never end: npos + 1 wraps to 0, and nothing would
            // be removed from names.
            if (comma == std::string_view::npos)
                break;
            names.remove_prefix(comma + 1);
        }
    }
    if (!headersEnded)
        return std::nullopt;
    // The signed lines, up to the signature's armour.
    const std::string signatureBegin = BeginLine("SIGNATURE");
    bool signatureFound = false;
    std::size_t signatureStart = 0;
    // A line's end is held back here and written only once another line follows, which keeps the
    // one before the signature out of text. The lines "a\n" and "b \n" give the text "a\nb " and
    // the canonical form "a\r\nb".
    std::string_view previousEnd;
    bool first = true;
    bool textEnded = false;
    while (true) {
        // Taken before Next moves on, because the slice for Dearmour has to include the begin
        // line.
        const std::size_t lineStart = lines.position();
        if (!lines.Next(line))
            break;
        // Compared before dash-escapes are removed, so an escaped "- -----BEGIN PGP
        // SIGNATURE-----" remains part of the signed text.
        if (TrimEnd(line.content) == signatureBegin) {
            signatureFound = true;
            signatureStart = lineStart;
            break;
        }
        std::string_view content = line.content;
        if (content.starts_with("- ")) {
            content.remove_prefix(2);
        } else if (content.starts_with("-")) {
            // Not escaped: another message's armour, perhaps. The text stops before it.
            message.tampered = true;
            textEnded = true;
        }
        // From the first unescaped dash line on, text stays as it is and lines reach canonical
        // alone, trailing blanks included, so the two no longer match. The loop continues because
        // the signature block is still to be found.
        if (textEnded) {
            message.canonical.append("\r\n").append(content);
            continue;
        }
        if (!first) {
            message.text.append(previousEnd);
            message.canonical.append("\r\n");
        }
        first = false;
        message.text.append(content);
        std::string_view stripped = content;
        // TrimEnd would not do here: it also removes "\r", which belongs to the signed content
        // when Lines has left one.
        while (!stripped.empty() && (stripped.back() == ' ' || stripped.back() == '\t'))
            stripped.remove_suffix(1);
        message.canonical.append(stripped);
        previousEnd = line.end;
    }
    if (!signatureFound)
        return std::nullopt;
    // The signature block, and nothing but blank lines after it.
    const std::string signatureEnd = EndLine("SIGNATURE");
    std::size_t signatureStop = std::string_view::npos;
    while (lines.Next(line)) {
        if (Trim(line.content) == signatureEnd) {
            // The position is now behind the end line, so the slice contains it; Dearmour refuses
            // a block without one.
            signatureStop = lines.position();
            break;
        }
    }
    if (signatureStop == std::string_view::npos) {
        message.tampered = true;
        return message;
    }
    while (lines.Next(line))
        if (!TrimEnd(line.content).empty())
            message.tampered = true;
    // When Dearmour refuses the block, the signed text is still returned, but signaturePackets
    // stays empty and the message counts as tampered.
    auto packets = Dearmour(bytes.substr(signatureStart, signatureStop - signatureStart), "SIGNATURE");
    if (packets)
        message.signaturePackets = std::move(*packets);
    else
        message.tampered = true;
    return message;
}

} // namespace digest::openpgp
