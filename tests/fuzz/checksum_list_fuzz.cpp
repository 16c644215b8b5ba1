// The list parser: the same entries however the bytes are split across Feed calls, and only
// well-formed entries from lines within the bound.
#include "digest/checksum_list.hpp"
#include "fuzz_check.hpp"

#include <cstdint>
#include <string_view>

using digest::ChecksumListParser;

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::size_t LongestLine(std::string_view text) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose where the pieces are cut; the rest is the text.
    const unsigned seed = data[0] | (data[1] << 8);
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto whole = digest::ParseChecksumList(text);

    ChecksumListParser pieces;
    unsigned state = seed | 1;
    for (std::size_t at = 0; at < text.size();) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = 1 + (state >> 16) % 97;
        pieces.Feed(text.substr(at, length));
        at += length;
    }
    FUZZ_CHECK(pieces.Finish() == whole);

    ChecksumListParser reads;
    for (std::size_t at = 0; at < text.size(); at += 4096)
        reads.Feed(text.substr(at, 4096));
    FUZZ_CHECK(reads.Finish() == whole);

    if (whole) {
        FUZZ_CHECK(!whole->empty());
        FUZZ_CHECK(text.find('\0') == std::string_view::npos);
        FUZZ_CHECK(LongestLine(text) <= ChecksumListParser::kMaxLineBytes);
        for (const auto& entry : *whole) {
            FUZZ_CHECK(entry.checksum.size() == digest::DigestDigits(entry.algorithm));
            for (char c : entry.checksum)
                FUZZ_CHECK(IsHex(c));
        }
    }
    return 0;
}
