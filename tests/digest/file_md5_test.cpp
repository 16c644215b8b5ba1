/*
 * Compares FileMd5 with known digests and with md5sum, then covers its failures and its observer.
 * Most digest tests write bytes to a TempDir and compare the returned text. The failure tests go
 * through MessageOf, which turns a refused open into its message, and Expected, which builds the
 * full sentence for a path and a system text. The observer tests look at the size announced at the
 * open, the running total after each read, and the Cancelled that follows a refusal to go on.
 */
#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#ifdef _WIN32
#include <windows.h>
#endif

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::u16string TextOf(const fs::path& p) {
    return PathOf(p);
}

// Only FileOpenError becomes text; another exception leaves the function and fails the test. A
// digest that succeeds gives "(no error)", which no expected message equals.
std::string MessageOf(const std::u16string& path) {
    try {
        FileMd5(path);
    } catch (const FileOpenError& error) {
        return U8(error.message());
    }
    return "(no error)";
}

std::string Expected(const fs::path& absolute, const std::string& systemText) {
    return "Impossible d'ouvrir le fichier \"" + U8(PathOf(absolute)) + "\". " + systemText;
}

#ifdef _WIN32
// The system's texts as English Windows and wine word them, full stop removed.
std::string SystemText(const char* windows, const char* wine) {
    // Wine's ntdll exports wine_get_version and Windows' does not, so a null address means
    // Windows.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") ? wine : windows;
}
#endif

TEST(FileMd5, Rfc1321TestSuite) {
    TempDir dir;
    for (const auto& [message, digest] : kRfc1321Suite) {
        const auto file = dir.Write("message", message);
        EXPECT_EQ(U8(FileMd5(TextOf(file))), digest) << '"' << message << '"';
    }
}

// Bytes that a reading in text mode would change: CR LF made LF, Ctrl-Z taken as the end.
TEST(FileMd5, EveryByteAsItIs) {
    TempDir dir;
    // The second literal is split because "\x1a" followed by "a" would be read as one longer hex
    // escape. The third gives its length, 6, since its first byte is a NUL that would end a C
    // string at once.
    const std::pair<std::string, std::string> cases[] = {
        {"une\r\ndeux\r\n", "1b9242834ae43323e47c3b12c738dd26"},
        {"avant\x1a"
         "apr\xe8s",
         "df748bd0ff5ffc2740bc2d47855328b3"},
        {std::string("\0\r\n\x1a\n\r", 6), "00ccd1d79722b51aeeda17a7869b2c37"},
    };
    for (const auto& [bytes, digest] : cases) {
        const auto file = dir.Write("octets", bytes);
        EXPECT_EQ(U8(FileMd5(TextOf(file))), digest) << bytes.size() << " bytes";
    }
}

// MD5 pads with one byte and an 8-byte length: 55 + 9 = 64 fills one block, while 56 needs a
// second. The sizes around 4096 and 8192 fall on either side of one and two whole reads.
TEST(FileMd5, BlockAndReadBoundariesMatchMd5sum) {
    TempDir dir;
    // A fixed seed, so a failing size fails again with the same bytes.
    std::mt19937 random(1321);
    for (std::size_t size :
         {0, 1, 55, 56, 63, 64, 65, 4095, 4096, 4097, 8191, 8192, 8193, 100000}) {
        std::string bytes(size, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random());
        const auto file = dir.Write("f" + std::to_string(size), bytes);
        const std::u16string text = FileMd5(TextOf(file));
        EXPECT_EQ(U8(text), Md5sumOf(file)) << size << " bytes";
        EXPECT_TRUE(IsMd5Text(text));
        EXPECT_EQ(text, LowerAscii(text)) << "always lowercase";
    }
}

TEST(FileMd5, FileOverFourGibibytes) {
    TempDir dir;
    const auto file = dir.path() / "sparse.img";
    // Sparse where the system allows: only the marks take room.
    const std::uint64_t size = (4ULL << 30) + 4097;
    dir.Write("sparse.img", "");
    // Growing the empty file fills it with zeros, which a sparse file need not store.
    fs::resize_file(file, size);
    {
        // Marks at the start, across the 512 MiB carry of the low bit-count word, past 4 GiB
        // where a 32-bit size or offset wraps, and near the end.
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        // 512 MiB is 2^32 bits; seven bytes written from 3 below it fall on both sides. The third
        // mark has one byte below 4 GiB and six above. The last ends exactly at the file's size,
        // so it does not lengthen the file.
        for (const std::uint64_t at : {std::uint64_t{0}, (std::uint64_t{512} << 20) - 3,
                                       (std::uint64_t{4} << 30) - 1, size - 7}) {
            out.seekp(static_cast<std::streamoff>(at));
            out.write("empreinte", 7);
        }
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(fs::file_size(file), size);
    struct SizeSeen : ReadObserver {
        void Opened(std::uint64_t sizeAtOpen) override { seen = sizeAtOpen; }
        bool Read(std::uint64_t) override { return true; }
        std::uint64_t seen = 0;
    } observer;
    EXPECT_EQ(U8(FileMd5(TextOf(file), &observer)), Md5sumOf(file));
    EXPECT_EQ(observer.seen, size) << "the size at the open, past 32 bits";
}

TEST(FileMd5, FailedOpensNameTheAbsolutePathAndTheSystemText) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
#ifdef _WIN32
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_ENGLISH)
        GTEST_SKIP() << "the system's texts are known here in English only";
    const std::string missing =
        SystemText("The system cannot find the file specified", "File not found");
    const std::string folder = SystemText("Access is denied", "Access denied");
    const std::string noPath =
        SystemText("The system cannot find the path specified", "Path not found");
    EXPECT_EQ(MessageOf(TextOf(dir.path() / "absent" / "missing.bin")),
              Expected(dir.path() / "absent" / "missing.bin", noPath));
#else
    // POSIX lets a folder be opened for reading and fails only the read, with EISDIR; FileMd5 must
    // still report it as a failed open.
    const std::string missing = "No such file or directory", folder = "Is a directory";
#endif
    EXPECT_EQ(MessageOf(TextOf(dir.path() / "missing.bin")),
              Expected(dir.path() / "missing.bin", missing));
    EXPECT_EQ(MessageOf(TextOf(dir.path() / "folder")), Expected(dir.path() / "folder", folder));
}

// The message names the path that was opened: ".." is not folded, since the folded name can be
// another file, here one that exists.
TEST(FileMd5, RelativePathIsCompletedWithTheCurrentFolderOnly) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    dir.Write("missing.bin", "");
    const auto previous = fs::current_path();
    fs::current_path(dir.path() / "sub");
    // Folded, this name would be the "missing.bin" beside "sub", which exists. Taken as written it
    // must pass through "x", which does not, so the open fails.
    const std::string message = MessageOf(u"./x/../../missing.bin");
    fs::current_path(previous);
#ifdef _WIN32
    // Windows folds ".." itself when it opens a name, before it looks for "x": the file beside
    // "sub" is opened.
    EXPECT_EQ(message, "(no error)");
#else
    // The leading "./" is gone from the expected path, but both ".." stay.
    EXPECT_EQ(message,
              Expected(dir.path() / "sub/x/../../missing.bin", "No such file or directory"));
#endif
}

TEST(FileMd5, NulInsidePathIsAnInvalidNameNeverAShorterOne) {
    TempDir dir;
    const auto file = dir.Write("real", "abc");
    // Cut at the U+0000, this path would be that of "real", and its digest would come back without
    // an error.
    std::u16string path = TextOf(file);
    path += u'\0';
    path += u"ignored";
    try {
        FileMd5(path);
        FAIL() << "a path holding U+0000 was digested";
    } catch (const FileOpenError& error) {
#ifdef _WIN32
        EXPECT_EQ(error.errorNumber(), ERROR_INVALID_NAME);
#else
        EXPECT_EQ(error.errorNumber(), EINVAL);
        EXPECT_NE(U8(error.message()).find("Invalid argument"), std::string::npos);
#endif
    }
}

// Root reads everything, so the refusal is tested from a child that drops to "nobody".
TEST(FileMd5, FileTheUserMayNotRead) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permissions and a child turned into \"nobody\"";
#else
    TempDir dir;
    // "nobody" must be able to reach the file through the folder, so that the refusal comes from
    // the file itself.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const auto file = dir.Write("secret", "abc");
    fs::permissions(file, fs::perms::owner_write);
    const std::string expected = Expected(file, "Permission denied");

    EXPECT_EQ(InChild([&] { return MessageOf(TextOf(file)); }, true), expected);
#endif
}

// Keeps the size and the last total for the test to read, and asks for a stop once the total
// reaches stopAfter. The default, UINT64_MAX, is never reached by these files.
class CountingObserver : public ReadObserver {
  public:
    explicit CountingObserver(std::uint64_t stopAfter = UINT64_MAX) : stopAfter_(stopAfter) {}
    void Opened(std::uint64_t size) override { size_ = size; }
    bool Read(std::uint64_t soFar) override {
        EXPECT_GT(soFar, last_) << "progress only grows";
        last_ = soFar;
        ++calls_;
        return soFar < stopAfter_;
    }
    std::uint64_t size_ = 0, last_ = 0, calls_ = 0, stopAfter_;
};

TEST(FileMd5, ObserverSeesEveryReadAndCanStop) {
    TempDir dir;
    const auto file = dir.Write("data", std::string(10000, 'x'));
    CountingObserver observer;
    EXPECT_EQ(FileMd5(TextOf(file), &observer), FileMd5(TextOf(file)));
    EXPECT_EQ(observer.size_, 10000u);
    EXPECT_EQ(observer.last_, 10000u);
    // 10000 bytes come as 4096 + 4096 + 1808, and the read that finds the end is not reported.
    EXPECT_EQ(observer.calls_, 3u) << "reads of at most 4096 bytes";

    // The first read brings the total to 4096, which is no longer below the limit: Read returns
    // false and no second call comes.
    CountingObserver stopper(4096);
    EXPECT_THROW(FileMd5(TextOf(file), &stopper), Cancelled);
    EXPECT_EQ(stopper.calls_, 1u);
}

} // namespace
