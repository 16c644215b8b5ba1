#include "digest/algorithm.hpp"

#include <algorithm>

namespace digest {

namespace {

struct Known {
    Algorithm algorithm;
    std::size_t digits;
    std::string_view tag, sha2Tag;
    std::u16string_view name;
};

constexpr Known kKnown[] = {
    {Algorithm::Md5, 32, "MD5", "", u"MD5"},
    {Algorithm::Sha1, 40, "SHA1", "", u"SHA-1"},
    {Algorithm::Sha224, 56, "SHA224", "SHA2-224", u"SHA-224"},
    {Algorithm::Sha256, 64, "SHA256", "SHA2-256", u"SHA-256"},
    {Algorithm::Sha384, 96, "SHA384", "SHA2-384", u"SHA-384"},
    {Algorithm::Sha512, 128, "SHA512", "SHA2-512", u"SHA-512"},
};

const Known& Of(Algorithm algorithm) {
    return kKnown[static_cast<std::size_t>(algorithm)];
}

} // namespace

std::size_t DigestDigits(Algorithm algorithm) {
    return Of(algorithm).digits;
}

std::optional<Algorithm> AlgorithmOfDigits(std::size_t digits) {
    for (const Known& known : kKnown)
        if (known.digits == digits)
            return known.algorithm;
    return std::nullopt;
}

std::optional<Algorithm> AlgorithmOfTag(std::string_view tag) {
    for (const Known& known : kKnown)
        if (tag == known.tag || (!known.sha2Tag.empty() && tag == known.sha2Tag))
            return known.algorithm;
    return std::nullopt;
}

std::u16string AlgorithmName(Algorithm algorithm) {
    return std::u16string(Of(algorithm).name);
}

bool IsHexText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace digest
