// Reads that fail, come short or are interrupted; files that would make the reader wait or
// never end; and the descriptors left behind on every way out of a digest.
#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "support/scripted_reads.hpp"
#include "test_support.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMegabyte = 1 << 20;

std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 1321;
    for (auto& b : bytes)
        b = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
    return bytes;
}

// Sees the bytes go by; may stop the reading once it has seen stopAfter of them.
class Counter : public ReadObserver {
  public:
    explicit Counter(std::uint64_t stopAfter = UINT64_MAX) : stopAfter_(stopAfter) {}
    void Opened(std::uint64_t size) override { sizeAtOpen = size, opened = true; }
    bool Read(std::uint64_t soFar) override { return (total = soFar) < stopAfter_; }
    std::uint64_t sizeAtOpen = 0, total = 0;
    bool opened = false;

  private:
    std::uint64_t stopAfter_;
};

struct Outcome {
    std::string digest, message, kind;
    int errorNumber = 0;
};

Outcome Digest(const std::u16string& path, ReadObserver* observer = nullptr) {
    Outcome outcome;
    try {
        outcome.digest = U8(FileMd5(path, observer));
    } catch (const FileOpenError& error) {
        outcome = {"", U8(error.message()), "open", error.errorNumber()};
    } catch (const FileReadError& error) {
        outcome = {"", U8(error.message()), "read", error.errorNumber()};
    } catch (const Cancelled&) {
        outcome.kind = "cancelled";
    }
    return outcome;
}

TEST(FileMd5, FailedReadRaisesTheReadErrorNeverADigest) {
    struct Case {
        std::uint64_t failAfter;
        int errorNumber;
        const char* systemText;
    };
    const Case cases[] = {
        {0, EIO, "Input/output error"},
        {400 * 1024, EIO, "Input/output error"},
        {kMegabyte - 1, EIO, "Input/output error"},
        {4096, EAGAIN, "Resource temporarily unavailable"}, // a read that would wait
        {12345, ENOSPC, "No space left on device"},
    };
    TempDir dir;
    const auto file = dir.Write("donnees.bin", RandomBytes(kMegabyte));
    for (const auto& c : cases) {
        ScriptedReads reads(c.failAfter, c.errorNumber);
        Counter counter;
        const Outcome outcome = Digest(U16(file.string()), &counter);
        const std::string label = std::to_string(c.failAfter) + " bytes, " + c.systemText;
        EXPECT_EQ(outcome.kind, "read") << label;
        EXPECT_EQ(outcome.digest, "") << label;
        EXPECT_EQ(outcome.errorNumber, c.errorNumber) << label;
        EXPECT_EQ(outcome.message,
                  "Impossible de lire le fichier \"" + file.string() + "\". " + c.systemText)
            << label;
        EXPECT_EQ(counter.total, c.failAfter) << label << ": read up to the failure";
    }
}

// A real failure: reading the first page of the process's own memory, which is never mapped.
TEST(FileMd5, ProcFilesReadAsTheSystemGivesThem) {
    Counter counter;
    EXPECT_EQ(U8(FileMd5(u"/proc/version", &counter)), Md5sumOf("/proc/version"));
    EXPECT_TRUE(counter.opened);
    EXPECT_EQ(counter.sizeAtOpen, 0u) << "reported as empty, yet read to its end";

    const Outcome memory = Digest(u"/proc/self/mem");
    EXPECT_EQ(memory.kind, "read");
    EXPECT_EQ(memory.message,
              "Impossible de lire le fichier \"/proc/self/mem\". Input/output error");
}

TEST(FileMd5, ShortReadsChangeNothing) {
    TempDir dir;
    const auto file = dir.Write("donnees.bin", RandomBytes(3 * 4096 + 5));
    const std::string expected = Md5sumOf(file);
    for (std::size_t piece : {1, 7, 64, 4095}) {
        ScriptedReads reads(ScriptedReads::kNever, 0, piece);
        Counter counter;
        EXPECT_EQ(U8(FileMd5(U16(file.string()), &counter)), expected) << piece;
        EXPECT_EQ(counter.total, 3u * 4096 + 5) << piece;
    }
}

// An interruption delivered by the kernel, to a read the digest makes: the first read of the
// digest waits on an empty pipe until SIGALRM, whose handler has no SA_RESTART, breaks it off
// with EINTR. Special files are refused, so the pipe stands in behind the read function. The
// reads may run on a thread of their own, so the alarm is sent to the thread that waits.
int gEmptyPipe = -1;
std::atomic<int> gAlarms{0};
std::atomic<int> gInterrupted{0};
std::atomic<pid_t> gWaitingThread{0};

ssize_t FirstReadWaitsForTheAlarm(int fd, void* buffer, std::size_t size) {
    if (gInterrupted == 0) {
        gWaitingThread = gettid();
        char byte;
        const ssize_t n = ::read(gEmptyPipe, &byte, 1);
        if (n < 0 && errno == EINTR) {
            ++gInterrupted;
            errno = EINTR;
            return -1;
        }
    }
    return ::read(fd, buffer, size);
}

TEST(FileMd5, InterruptedReadIsMadeAgain) {
    TempDir dir;
    const auto file = dir.Write("donnees.bin", RandomBytes(10000));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    gEmptyPipe = fds[0];
    struct sigaction action {};
    action.sa_handler = [](int) { ++gAlarms; };
    action.sa_flags = 0; // no SA_RESTART: the read returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    const digest::ReadFunction before = SetReadFunction(&FirstReadWaitsForTheAlarm);
    // Again every 20 ms until the read is broken off, should an alarm come before it.
    std::thread alarms([] {
        while (gInterrupted == 0) {
            if (const pid_t waiting = gWaitingThread)
                tgkill(getpid(), waiting, SIGALRM);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const Outcome outcome = Digest(U16(file.string()));

    alarms.join();
    SetReadFunction(before);
    sigaction(SIGALRM, &previous, nullptr);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(gInterrupted.load(), 1);
    EXPECT_GE(gAlarms.load(), 1);
    EXPECT_EQ(outcome.kind, "");
    EXPECT_EQ(outcome.digest, Md5sumOf(file));
}

// Each handed straight to FileMd5, as when one takes a file's place after the existence test.
// Asked in a child that is killed if it waits: a prompt open error, never a wait or a digest.
TEST(FileMd5, SpecialFilesFailAtTheOpen) {
    TempDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int sock = BindSocket(dir.path() / "sock");
    const std::pair<fs::path, const char*> cases[] = {
        {fifo, "Operation not supported"},
        {dir.path() / "sock", "No such device or address"}, // the system's own refusal
        {"/dev/zero", "Operation not supported"},
        {"/dev/null", "Operation not supported"},
        {dir.path(), "Is a directory"},
    };
    for (const auto& [path, systemText] : cases) {
        const auto answer = InChild(
            [&] {
                const Outcome outcome = Digest(U16(path.string()));
                return outcome.kind + ": " + outcome.digest + outcome.message;
            },
            false, std::chrono::seconds(20));
        EXPECT_EQ(answer.value_or("(still waiting)"),
                  "open: Impossible d'ouvrir le fichier \"" + path.string() + "\". " + systemText);
    }
    close(sock);
}

// Counted in /proc/self/fd before and after each way out.
TEST(FileMd5, NoDescriptorLeftOpen) {
    TempDir dir;
    const auto file = dir.Write("donnees.bin", RandomBytes(100000));
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* label;
        fs::path path;
        std::uint64_t failAfter, stopAfter;
        const char* kind;
    };
    const Case cases[] = {
        {"missing file", dir.path() / "absent", ScriptedReads::kNever, UINT64_MAX, "open"},
        {"folder", dir.path(), ScriptedReads::kNever, UINT64_MAX, "open"},
        {"FIFO", fifo, ScriptedReads::kNever, UINT64_MAX, "open"},
        {"failed read", file, 50000, UINT64_MAX, "read"},
        {"cancel", file, ScriptedReads::kNever, 8192, "cancelled"},
        {"digest", file, ScriptedReads::kNever, UINT64_MAX, ""},
    };
    for (const auto& c : cases) {
        ScriptedReads reads(c.failAfter, EIO);
        Counter counter(c.stopAfter);
        const int before = OpenDescriptorCount();
        const Outcome outcome = Digest(U16(c.path.string()), &counter);
        EXPECT_EQ(OpenDescriptorCount(), before) << c.label;
        EXPECT_EQ(outcome.kind, c.kind) << c.label;
    }
}

} // namespace
