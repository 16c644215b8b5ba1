#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digest {

// The digests a checksum may be. MD5 is ours; the others come from the system's cryptographic
// library (BLAKE2b-512 from libgcrypt on Windows, whose own library has none).
enum class Algorithm { Md5, Sha1, Sha224, Sha256, Sha384, Sha512, Blake2b512 };

// Every algorithm, in the enum's order.
inline constexpr Algorithm kAlgorithms[] = {Algorithm::Md5,    Algorithm::Sha1,
                                            Algorithm::Sha224, Algorithm::Sha256,
                                            Algorithm::Sha384, Algorithm::Sha512,
                                            Algorithm::Blake2b512};

// The algorithms a checksum may be a digest of: none, one, or two when its length alone cannot
// tell (128 digits without a tag: SHA-512 or BLAKE2b-512). Iterated in the enum's order.
class AlgorithmSet {
  public:
    constexpr AlgorithmSet() = default;
    constexpr AlgorithmSet(Algorithm algorithm) : bits_(Bit(algorithm)) {}
    constexpr AlgorithmSet(std::initializer_list<Algorithm> algorithms) {
        for (const Algorithm algorithm : algorithms)
            Add(algorithm);
    }
    constexpr void Add(Algorithm algorithm) { bits_ |= Bit(algorithm); }
    constexpr bool Has(Algorithm algorithm) const { return (bits_ & Bit(algorithm)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    std::size_t size() const;
    // The algorithms, in the enum's order.
    std::vector<Algorithm> List() const;
    // The first in the enum's order; the set is not empty.
    Algorithm First() const;
    // Those in both sets.
    constexpr AlgorithmSet operator&(const AlgorithmSet& other) const {
        AlgorithmSet both;
        both.bits_ = bits_ & other.bits_;
        return both;
    }
    constexpr bool operator==(const AlgorithmSet&) const = default;

  private:
    static constexpr std::uint8_t Bit(Algorithm algorithm) {
        return std::uint8_t(1u << static_cast<unsigned>(algorithm));
    }
    std::uint8_t bits_ = 0;
};

// How many hexadecimal digits its digest has.
std::size_t DigestDigits(Algorithm algorithm);

// The algorithm whose digest has this many hexadecimal digits, as a list line without a tag
// tells it: for 128 digits SHA-512, the first of the two (see CandidatesOfDigits).
std::optional<Algorithm> AlgorithmOfDigits(std::size_t digits);

// Every algorithm whose digest has this many hexadecimal digits: none, one, or SHA-512 and
// BLAKE2b-512 for 128.
AlgorithmSet CandidatesOfDigits(std::size_t digits);

// The algorithms a checksum text may be a digest of, once trimmed of what TrimText removes:
// hexadecimal digits in either case, as many as some digest has. None for any other text.
AlgorithmSet ChecksumCandidates(std::u16string_view text);

// The algorithm a list line's tag names: "MD5", "SHA1" … "SHA512" as BSD lines write them,
// "SHA2-256" and the like and "BLAKE2B-512" as openssl dgst 3 writes them, "BLAKE2b" as
// b2sum --tag writes it. Letter case counts.
std::optional<Algorithm> AlgorithmOfTag(std::string_view tag);

// Its usual name, as the windows show it: "MD5", "SHA-256", "BLAKE2b-512".
std::u16string AlgorithmName(Algorithm algorithm);

// How strong a checksum of the algorithm is, to choose among several that name one file: SHA-512
// and BLAKE2b-512 rank first, then SHA-384, SHA-256, SHA-224, SHA-1, MD5 last. Higher is stronger.
int Strength(Algorithm algorithm);

// At least one character, each a digit or a letter a-f in either case.
bool IsHexText(std::string_view text);

} // namespace digest
