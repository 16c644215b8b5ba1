#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace digest {

// The digests a checksum list may give. MD5 is ours; the others come from the system's
// cryptographic library.
enum class Algorithm { Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };

// How many hexadecimal digits its digest has.
std::size_t DigestDigits(Algorithm algorithm);

// The algorithm whose digest has this many hexadecimal digits, as a list line without a tag
// tells it.
std::optional<Algorithm> AlgorithmOfDigits(std::size_t digits);

// The algorithm a list line's tag names: "MD5", "SHA1" … "SHA512" as BSD lines write them,
// "SHA2-256" and the like as openssl dgst 3 writes them. Letter case counts.
std::optional<Algorithm> AlgorithmOfTag(std::string_view tag);

// Its usual name: "MD5", "SHA-256".
std::u16string AlgorithmName(Algorithm algorithm);

// At least one character, each a digit or a letter a-f in either case.
bool IsHexText(std::string_view text);

} // namespace digest
