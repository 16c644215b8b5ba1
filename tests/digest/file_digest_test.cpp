// The SHA family's digests of files against the system's own tools (libgcrypt on Windows), on
// the sizes where the padding takes one more block or not, and every rule of the MD5 check.
#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr Algorithm kAll[] = {Algorithm::Md5,    Algorithm::Sha1,   Algorithm::Sha224,
                              Algorithm::Sha256, Algorithm::Sha384, Algorithm::Sha512};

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
// SHA-384 and SHA-512); 64 and 128 are whole blocks; the larger ones cross reads of every size.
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
