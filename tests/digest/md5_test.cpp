// Our MD5 against OpenSSL's, which serves as the oracle (libgcrypt's on Windows).
#include "digest/md5.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <vector>
#ifdef _WIN32
#include <gcrypt.h>
#else
// The byte count of OpenSSL's context is only reachable through its older interface.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>
#endif

namespace digest {
// Starts a context as if `bytes` bytes (a whole number of blocks) had gone in already.
struct Md5TestAccess {
    static void SetByteCount(Md5& md5, std::uint64_t bytes) { md5.bytes_ = bytes; }
};
} // namespace digest

using namespace digest;
using namespace testing_support;

namespace {

const unsigned char* Data(const std::string& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

Md5::Digest Oracle(const unsigned char* data, std::size_t size) {
    Md5::Digest digest{};
#ifdef _WIN32
    gcry_md_hash_buffer(GCRY_MD_MD5, digest.data(), data, size);
#else
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr), 1);
#endif
    return digest;
}

// Feeds the bytes in pieces whose sizes go round `pieces` (empty: all in one).
Md5::Digest Ours(const unsigned char* data, std::size_t size,
                 const std::vector<std::size_t>& pieces, Md5 md5 = {}) {
    for (std::size_t done = 0, i = 0; done < size; ++i) {
        const std::size_t piece =
            pieces.empty() ? size : std::min(pieces[i % pieces.size()], size - done);
        md5.Update(data + done, piece);
        done += piece;
    }
    return md5.Final();
}

std::string Hex(const Md5::Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest)
        text += {kDigits[b >> 4], kDigits[b & 15]};
    return text;
}

TEST(Md5, Rfc1321TestSuite) {
    for (const auto& [message, digest] : kRfc1321Suite) {
        EXPECT_EQ(Hex(Ours(Data(message), message.size(), {})), digest) << '"' << message << '"';
    }
}

// Every length up to past a 4096-byte read, at unaligned addresses, in pieces that end inside,
// at and across the 64-byte blocks.
TEST(Md5, EveryLengthOffsetAndSplitMatchesOpenSsl) {
    const std::string bytes = RandomBytes(3000 + 3, 1321);
    const std::vector<std::vector<std::size_t>> splits = {{}, {1}, {55}, {64}, {65}, {1, 127}};
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t size = 0; size <= 3000; ++size) {
            const unsigned char* data = Data(bytes) + offset;
            const auto expected = Oracle(data, size);
            for (const auto& split : splits) {
                ASSERT_EQ(Ours(data, size, split), expected)
                    << size << " bytes at offset " << offset << ", first piece "
                    << (split.empty() ? size : split[0]);
            }
        }
    }
}

TEST(Md5, LargeInputsMatchOpenSsl) {
    const std::string bytes = RandomBytes((64u << 20) + 37, 4096);
    const auto expected = Oracle(Data(bytes), bytes.size());
    const std::vector<std::vector<std::size_t>> splits = {{}, {4096}, {(1u << 20) + 13}};
    for (const auto& split : splits)
        EXPECT_EQ(Ours(Data(bytes), bytes.size(), split), expected)
            << (split.empty() ? bytes.size() : split[0]) << "-byte pieces";
}

// The length in the padding is the count of bits modulo 2^64: its low word carries into the
// high one at 2^29 bytes, and the whole count wraps at 2^61 bytes (and so does ours at 2^64).
TEST(Md5, LengthCarriesMatchOpenSsl) {
#ifdef _WIN32
    GTEST_SKIP() << "needs OpenSSL's context, which has no Windows build here";
#else
    const std::string bytes = RandomBytes(200, 64);
    for (const std::uint64_t before : {(std::uint64_t{1} << 29) - 64, (std::uint64_t{1} << 32) - 64,
                                       (std::uint64_t{1} << 61) - 64, ~std::uint64_t{63}}) {
        for (const std::size_t size : {std::size_t{55}, std::size_t{64}, std::size_t{200}}) {
            MD5_CTX oracle;
            MD5_Init(&oracle);
            const std::uint64_t bits = before * 8;
            oracle.Nl = static_cast<MD5_LONG>(bits);
            oracle.Nh = static_cast<MD5_LONG>(bits >> 32);
            MD5_Update(&oracle, Data(bytes), size);
            Md5::Digest expected{};
            MD5_Final(expected.data(), &oracle);

            Md5 md5;
            Md5TestAccess::SetByteCount(md5, before);
            EXPECT_EQ(Ours(Data(bytes), size, {1, 63}, md5), expected)
                << before << " bytes before, then " << size;
        }
    }
#endif
}

} // namespace
