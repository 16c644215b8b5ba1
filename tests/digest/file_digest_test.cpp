// The SHA family's and BLAKE2b-512's digests of files against the system's own tools (libgcrypt on
// Windows), on the sizes where the padding takes one more block or not, and every rule of the MD5
// check; several digests from one read.
#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr auto& kAll = kAlgorithms;
const AlgorithmSet kSha512OrBlake2b = {Algorithm::Sha512, Algorithm::Blake2b512};

// CNG, the system's library on Windows, has no SHA-224.
bool SystemHas(Algorithm algorithm) {
#ifdef _WIN32
    return algorithm != Algorithm::Sha224;
#else
    (void)algorithm;
    return true;
#endif
}

std::string Name(Algorithm algorithm) {
    return U8(AlgorithmName(algorithm));
}

// 55 and 56 bytes: the last block of SHA-1 and SHA-256 holds the length or not (111 and 112 for
// SHA-384 and SHA-512); 64 and 128 are whole blocks (BLAKE2b's is 128); the larger ones cross
// reads of every size.
TEST(FileDigest, AgreesWithTheSystemsToolsAtEverySize) {
    TempDir dir;
    const std::size_t sizes[] = {
        0, 1, 55, 56, 64, 111, 112, 128, 4096, kShaReadSize + 1, (1 << 20) + 1};
    for (const std::size_t size : sizes) {
        const fs::path file =
            dir.Write("f" + std::to_string(size), RandomBytes(size, unsigned(size)));
        for (const Algorithm algorithm : kAll) {
            if (!SystemHas(algorithm))
                continue;
            const std::string expected = ToolDigestOf(file, algorithm);
            ASSERT_EQ(expected.size(), DigestDigits(algorithm));
            for (const ReadThread reads : {ReadThread::Caller, ReadThread::Ahead})
                EXPECT_EQ(U8(FileDigest(PathOf(file), algorithm, nullptr, reads)), expected)
                    << Name(algorithm) << ", " << size << " bytes, reads "
                    << (reads == ReadThread::Caller ? "on the caller" : "ahead");
        }
    }
}

// SHA-512 and BLAKE2b-512 from one read, on the caller's thread or shared with the reading
// thread, across the ring's turns: the same digests as each alone, and each checksum named by
// what it is.
TEST(FileDigests, SeveralDigestsFromOneRead) {
    TempDir dir;
    const std::size_t sizes[] = {0, 1, 111, 112, 128, 4096, (1 << 20) + 1, (3 << 20) + 5};
    for (const std::size_t size : sizes) {
        const fs::path file =
            dir.Write("f" + std::to_string(size), RandomBytes(size, unsigned(size) + 7));
        const std::vector<AlgorithmDigest> expected = {
            {Algorithm::Sha512, U16(ToolDigestOf(file, Algorithm::Sha512))},
            {Algorithm::Blake2b512, U16(ToolDigestOf(file, Algorithm::Blake2b512))}};
        for (const ReadThread reads : {ReadThread::Caller, ReadThread::Ahead}) {
            const std::string how = std::to_string(size) + " bytes, reads " +
                                    (reads == ReadThread::Caller ? "on the caller" : "ahead");
            EXPECT_EQ(FileDigests(PathOf(file), kSha512OrBlake2b, nullptr, reads), expected)
                << how;
            for (const AlgorithmDigest& each : expected) {
                const ChecksumMatch match = MatchChecksum(
                    PathOf(file), UpperAscii(each.digest), kSha512OrBlake2b, nullptr, reads);
                EXPECT_EQ(match.matched, each.algorithm) << how;
                EXPECT_EQ(match.digests, expected) << how;
            }
            const std::u16string other(128, u'0');
            EXPECT_FALSE(MatchChecksum(PathOf(file), other, kSha512OrBlake2b, nullptr, reads)
                             .matched)
                << how;
        }
    }
}

// A stop while the reading thread hashes ends the read with Cancelled, never digests; the observer
// is told as for one digest.
TEST(FileDigests, StoppedBetweenBatches) {
    struct StopAt : ReadObserver {
        std::uint64_t at, opened = 0, last = 0;
        explicit StopAt(std::uint64_t bytes) : at(bytes) {}
        void Opened(std::uint64_t size) override { opened = size; }
        bool Read(std::uint64_t bytes) override {
            last = bytes;
            return bytes < at;
        }
    };
    TempDir dir;
    const fs::path file = dir.Write("big.iso", RandomBytes(4 << 20, 3));
    for (const ReadThread reads : {ReadThread::Caller, ReadThread::Ahead}) {
        StopAt observer(2 << 20);
        EXPECT_THROW(FileDigests(PathOf(file), kSha512OrBlake2b, &observer, reads), Cancelled);
        EXPECT_EQ(observer.opened, 4u << 20);
        EXPECT_GE(observer.last, 2u << 20);
        EXPECT_LT(observer.last, 4u << 20);
    }
}

// A file that cannot be digested fails as it does for MD5, whatever the algorithm: never a
// digest of nothing.
TEST(FileDigest, RefusesWhatTheMd5CheckRefuses) {
    TempDir dir;
    const fs::path folder = dir.path() / "dossier";
    fs::create_directory(folder);
    std::vector<fs::path> refused = {folder, dir.path() / "absent.iso"};
#ifndef _WIN32
    const fs::path fifo = dir.path() / "tube";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    refused.push_back(fifo);
    refused.push_back("/dev/zero");
#endif
    for (const fs::path& path : refused) {
        for (const Algorithm algorithm : kAll) {
            if (!SystemHas(algorithm))
                continue;
            EXPECT_THROW(FileDigest(PathOf(path), algorithm, nullptr, ReadThread::Caller),
                         FileOpenError)
                << Name(algorithm) << ", " << path;
        }
        for (const ReadThread reads : {ReadThread::Caller, ReadThread::Ahead})
            EXPECT_THROW(FileDigests(PathOf(path), kSha512OrBlake2b, nullptr, reads), FileOpenError)
                << "SHA-512 and BLAKE2b-512, " << path;
    }
}

#ifdef _WIN32
// Said before any file is opened, in the entry's row.
TEST(FileDigest, Sha224IsNotInTheSystemsLibrary) {
    TempDir dir;
    const fs::path file = dir.Write("a.iso", "abc");
    try {
        FileDigest(PathOf(file), Algorithm::Sha224, nullptr, ReadThread::Caller);
        ADD_FAILURE() << "a SHA-224 digest without the system's library";
    } catch (const FileError&) {
        ADD_FAILURE() << "the file was opened";
    } catch (const Error& error) {
        EXPECT_EQ(U8(error.message()).rfind("SHA-224 : ", 0), 0u) << U8(error.message());
    }
}
#endif

} // namespace
