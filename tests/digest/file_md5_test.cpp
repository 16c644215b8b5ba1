#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::u16string PathText(const fs::path& p) {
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
        EXPECT_EQ(U8(FileMd5(PathText(file))), digest) << '"' << message << '"';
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
        const std::u16string text = FileMd5(PathText(file));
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
    EXPECT_EQ(U8(FileMd5(PathText(file))), Md5sumOf(file));
}

TEST(FileMd5, FailedOpensNameTheAbsolutePathAndTheSystemText) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    EXPECT_EQ(MessageOf(PathText(dir.path() / "missing.bin")),
              Expected(dir.path() / "missing.bin", "No such file or directory"));
    EXPECT_EQ(MessageOf(PathText(dir.path() / "folder")),
              Expected(dir.path() / "folder", "Is a directory"));

    const auto socketPath = dir.path() / "sock";
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(MessageOf(PathText(socketPath)), Expected(socketPath, "No such device or address"));
    close(sock);
}

TEST(FileMd5, RelativePathIsCompletedAgainstTheCurrentFolderAsText) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    const auto previous = fs::current_path();
    fs::current_path(dir.path() / "sub");
    const std::string message = MessageOf(u"./x/../../missing.bin");
    fs::current_path(previous);
    EXPECT_EQ(message, Expected(dir.path() / "missing.bin", "No such file or directory"));
}

TEST(FileMd5, NulInsidePathIsAnInvalidNameNeverAShorterOne) {
    TempDir dir;
    const auto file = dir.Write("real", "abc");
    std::u16string path = PathText(file);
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

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const std::string message = MessageOf(PathText(file));
        const bool written = write(pipeFds[1], message.data(), message.size()) ==
                             static_cast<ssize_t>(message.size());
        _exit(written ? 0 : 3);
    }
    close(pipeFds[1]);
    std::string received;
    char chunk[256];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(received, expected);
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
    EXPECT_EQ(FileMd5(PathText(file), &observer), FileMd5(PathText(file)));
    EXPECT_EQ(observer.size_, 10000u);
    EXPECT_EQ(observer.last_, 10000u);
    EXPECT_EQ(observer.calls_, 3u) << "reads of at most 4096 bytes";

    CountingObserver stopper(4096);
    EXPECT_THROW(FileMd5(PathText(file), &stopper), Cancelled);
    EXPECT_EQ(stopper.calls_, 1u);
}

} // namespace
