#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::u16string TextOf(const fs::path& p) {
    return U16(p.string());
}

std::string MessageOf(const std::u16string& path) {
    try {
        FileMd5(path);
    } catch (const FileOpenError& error) {
        return U8(error.message());
    }
    return "(no error)";
}

std::string Expected(const fs::path& absolute, const std::string& systemText) {
    return "Impossible d'ouvrir le fichier \"" + absolute.string() + "\". " + systemText;
}

TEST(FileMd5, Rfc1321TestSuite) {
    TempDir dir;
    for (const auto& [message, digest] : kRfc1321Suite) {
        const auto file = dir.Write("message", message);
        EXPECT_EQ(U8(FileMd5(TextOf(file))), digest) << '"' << message << '"';
    }
}

TEST(FileMd5, BlockAndReadBoundariesMatchMd5sum) {
    TempDir dir;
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
    const int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Marks at the start, across the 512 MiB carry of the low bit-count word, and near the end.
    const std::uint64_t size = (4ULL << 30) + 4097;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    for (const std::uint64_t at :
         {std::uint64_t{0}, (std::uint64_t{512} << 20) - 3, (std::uint64_t{4} << 30) - 1, size - 7})
        ASSERT_EQ(pwrite(fd, "empreinte", 7, static_cast<off_t>(at)), 7);
    close(fd);
    EXPECT_EQ(U8(FileMd5(TextOf(file))), Md5sumOf(file));
}

TEST(FileMd5, FailedOpensNameTheAbsolutePathAndTheSystemText) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    EXPECT_EQ(MessageOf(TextOf(dir.path() / "missing.bin")),
              Expected(dir.path() / "missing.bin", "No such file or directory"));
    EXPECT_EQ(MessageOf(TextOf(dir.path() / "folder")),
              Expected(dir.path() / "folder", "Is a directory"));
}

// The message names the path that was opened: ".." is not folded, since the folded name can be
// another file, here one that exists.
TEST(FileMd5, RelativePathIsCompletedWithTheCurrentFolderOnly) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    dir.Write("missing.bin", "");
    const auto previous = fs::current_path();
    fs::current_path(dir.path() / "sub");
    const std::string message = MessageOf(u"./x/../../missing.bin");
    fs::current_path(previous);
    EXPECT_EQ(message,
              Expected(dir.path() / "sub/x/../../missing.bin", "No such file or directory"));
}

TEST(FileMd5, NulInsidePathIsAnInvalidNameNeverAShorterOne) {
    TempDir dir;
    const auto file = dir.Write("real", "abc");
    std::u16string path = TextOf(file);
    path += u'\0';
    path += u"ignored";
    try {
        FileMd5(path);
        FAIL() << "a path holding U+0000 was digested";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(error.errorNumber(), EINVAL);
        EXPECT_NE(U8(error.message()).find("Invalid argument"), std::string::npos);
    }
}

// Root reads everything, so the refusal is tested from a child that drops to "nobody".
TEST(FileMd5, FileTheUserMayNotRead) {
    TempDir dir;
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const auto file = dir.Write("secret", "abc");
    fs::permissions(file, fs::perms::owner_write);
    const std::string expected = Expected(file, "Permission denied");

    EXPECT_EQ(InChild([&] { return MessageOf(TextOf(file)); }, true), expected);
}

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
    EXPECT_EQ(observer.calls_, 3u) << "reads of at most 4096 bytes";

    CountingObserver stopper(4096);
    EXPECT_THROW(FileMd5(TextOf(file), &stopper), Cancelled);
    EXPECT_EQ(stopper.calls_, 1u);
}

} // namespace
