/*
 * Answers questions about the digest algorithms from one constant table. Lookups by enum value
 * index it directly, while lookups by digit count or tag walk it from the top. AlgorithmSet stores
 * one bit per algorithm at the position of its enum value, so the lowest set bit is the first in
 * the enum's order.
 */
#include "digest/algorithm.hpp"

#include "digest/text_rules.hpp"

#include <algorithm>
#include <bit>

namespace digest {

namespace {

// Digits are hexadecimal, two to a byte: MD5's 16 bytes give 32. An empty otherTag means there is
// no second spelling. Equal strengths are allowed, and neither algorithm then outranks the other.
struct Known {
    Algorithm algorithm;
    std::size_t digits;
    std::string_view tag, otherTag;
    std::u16string_view name;
    int strength;
};

// In the enum's order.
constexpr Known kKnown[] = {
    {Algorithm::Md5, 32, "MD5", "", u"MD5", 0},
    {Algorithm::Sha1, 40, "SHA1", "", u"SHA-1", 1},
    {Algorithm::Sha224, 56, "SHA224", "SHA2-224", u"SHA-224", 2},
    {Algorithm::Sha256, 64, "SHA256", "SHA2-256", u"SHA-256", 3},
    {Algorithm::Sha384, 96, "SHA384", "SHA2-384", u"SHA-384", 4},
    {Algorithm::Sha512, 128, "SHA512", "SHA2-512", u"SHA-512", 5},
    {Algorithm::Blake2b512, 128, "BLAKE2b", "BLAKE2B-512", u"BLAKE2b-512", 5},
};

// The enum value is the row number, so a new algorithm needs its row at the same position in the
// table.
const Known& Of(Algorithm algorithm) {
    return kKnown[static_cast<std::size_t>(algorithm)];
}

} // namespace

std::size_t AlgorithmSet::size() const {
    return std::size_t(std::popcount(bits_));
}

std::vector<Algorithm> AlgorithmSet::List() const {
    std::vector<Algorithm> list;
    for (const Algorithm algorithm : kAlgorithms)
        if (Has(algorithm))
            list.push_back(algorithm);
    return list;
}

Algorithm AlgorithmSet::First() const {
    // For SHA-512 and BLAKE2b-512 the bits are 1100000, with five zeros below the lowest one:
    // value 5, SHA-512. An empty set would give 8, which is no algorithm.
    return static_cast<Algorithm>(std::countr_zero(bits_));
}

std::size_t DigestDigits(Algorithm algorithm) {
    return Of(algorithm).digits;
}

std::optional<Algorithm> AlgorithmOfDigits(std::size_t digits) {
    const AlgorithmSet candidates = CandidatesOfDigits(digits);
    if (candidates.empty())
        return std::nullopt;
    return candidates.First();
}

AlgorithmSet CandidatesOfDigits(std::size_t digits) {
    AlgorithmSet candidates;
    for (const Known& known : kKnown)
        if (known.digits == digits)
            candidates.Add(known.algorithm);
    return candidates;
}

AlgorithmSet ChecksumCandidates(std::u16string_view text) {
    const std::u16string trimmed = TrimText(text);
    // all_of is true of an empty range, hence the separate test for empty text.
    const bool hex = !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    return hex ? CandidatesOfDigits(trimmed.size()) : AlgorithmSet();
}

std::optional<Algorithm> AlgorithmOfTag(std::string_view tag) {
    // MD5's row has an empty otherTag: without the test for that, an empty tag would be taken for
    // MD5.
    for (const Known& known : kKnown)
        if (tag == known.tag || (!known.otherTag.empty() && tag == known.otherTag))
            return known.algorithm;
    return std::nullopt;
}

std::u16string AlgorithmName(Algorithm algorithm) {
    return std::u16string(Of(algorithm).name);
}

int Strength(Algorithm algorithm) {
    return Of(algorithm).strength;
}

bool IsHexText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace digest
