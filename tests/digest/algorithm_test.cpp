// Checksum texts known by their length, as the main window's field takes them.
#include "digest/algorithm.hpp"
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace digest;
using namespace testing_support;

namespace {

// The digits are counted once blanks, tabs and line ends are taken off both ends: 32 digits after
// " \t" and before " \r\n" still give MD5. Inside what remains, a blank, a prefix or a letter past
// f leaves no candidate even when the length fits: "g" and 63 digits make 64 characters and give
// none.
TEST(ChecksumCandidates, KnownByTheirLength) {
    const std::string hex = "0123456789abcdefABCDEF";
    // Cycles through the 22 characters of hex, so digits(32) is all of them followed by
    // "0123456789". From 17 digits on, the text mixes both letter cases.
    const auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += hex[i % hex.size()];
        return text;
    };
    const AlgorithmSet none;
    const AlgorithmSet sha512OrBlake2b = {Algorithm::Sha512, Algorithm::Blake2b512};
    struct Case {
        std::string label, text;
        AlgorithmSet candidates;
    };
    std::vector<Case> cases = {
        {"empty", "", none},
        {"blanks only", " \t\r\n", none},
        {"32 lowercase", "d41d8cd98f00b204e9800998ecf8427e", Algorithm::Md5},
        {"32 uppercase", "D41D8CD98F00B204E9800998ECF8427E", Algorithm::Md5},
        {"32 between blanks, tab and line end", " \td41d8cd98f00b204e9800998ecf8427e \r\n",
         Algorithm::Md5},
        {"40", digits(40), Algorithm::Sha1},
        {"56", digits(56), Algorithm::Sha224},
        {"64 uppercase", U8(UpperAscii(U16(digits(64)))), Algorithm::Sha256},
        {"64 with a line end", digits(64) + "\n", Algorithm::Sha256},
        {"96", digits(96), Algorithm::Sha384},
        {"128: SHA-512 or BLAKE2b-512", digits(128), sha512OrBlake2b},
        {"128 between blanks", "  " + digits(128) + "  ", sha512OrBlake2b},
        {"a blank inside", digits(32).substr(0, 16) + " " + digits(32).substr(16), none},
        {"a g among 64", "g" + digits(63), none},
        {"a non-hex letter at the end of 128", digits(127) + "z", none},
        {"0x before 32", "0x" + digits(32), none},
        {"a BSD line", "MD5 (a) = " + digits(32), none},
    };
    // Adds twelve cases, such as 31 and 33 digits around 32. No length tried here is itself that
    // of a known checksum, so the answer expected is always the empty set.
    for (const std::size_t length : {32u, 40u, 56u, 64u, 96u, 128u}) {
        cases.push_back({"one digit short of " + std::to_string(length), digits(length - 1), none});
        cases.push_back({"one digit past " + std::to_string(length), digits(length + 1), none});
    }
    for (const Case& c : cases) {
        const AlgorithmSet found = ChecksumCandidates(U16(c.text));
        EXPECT_TRUE(found == c.candidates) << c.label << ": " << found.size() << " candidates";
    }
    // A full-width digit is no hexadecimal digit, whatever its look.
    EXPECT_TRUE(ChecksumCandidates(u"\uFF10" + U16(digits(31))).empty());
}

// Tags as the tools write them, names as the windows show them, strength to choose among lists.
TEST(Algorithm, TagsNamesAndStrength) {
    EXPECT_EQ(AlgorithmOfTag("BLAKE2b"), Algorithm::Blake2b512);     // b2sum --tag
    EXPECT_EQ(AlgorithmOfTag("BLAKE2B-512"), Algorithm::Blake2b512); // openssl dgst
    EXPECT_EQ(AlgorithmOfTag("BLAKE2b-256"), std::nullopt);          // b2sum -l 256: not ours
    // The letter case of a tag counts, although two spellings lead to this algorithm.
    EXPECT_EQ(AlgorithmOfTag("blake2b"), std::nullopt);
    EXPECT_EQ(U8(AlgorithmName(Algorithm::Blake2b512)), "BLAKE2b-512");
    // 512 bits, at four bits for each hexadecimal digit.
    EXPECT_EQ(DigestDigits(Algorithm::Blake2b512), 128u);
    // BLAKE2b-512 is not in the row because the loop asks for a strict rise at each step, and it
    // ties with SHA-512.
    const Algorithm weakestFirst[] = {Algorithm::Md5, Algorithm::Sha1, Algorithm::Sha224,
                                      Algorithm::Sha256, Algorithm::Sha384, Algorithm::Sha512};
    for (std::size_t i = 1; i < std::size(weakestFirst); ++i)
        EXPECT_LT(Strength(weakestFirst[i - 1]), Strength(weakestFirst[i])) << i;
    // With equal strength, neither reading of 128 untagged digits outranks the other.
    EXPECT_EQ(Strength(Algorithm::Blake2b512), Strength(Algorithm::Sha512));
}

} // namespace
