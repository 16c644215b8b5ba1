// FileMd5 with its reads made ahead on a thread of their own: what the observer sees, cancels
// at several points, and a file whose size changes while it is read.
#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_md5.hpp"
#include "digest/read_ahead.hpp"
#include "support/scripted_reads.hpp"
#include "test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace digest;
using namespace testing_support;

namespace {

// Records every call, and on which thread it came; stops after stopAfter bytes.
class Recorder : public ReadObserver {
  public:
    explicit Recorder(std::uint64_t stopAfter = UINT64_MAX) : stopAfter_(stopAfter) {}
    void Opened(std::uint64_t size) override {
        EXPECT_TRUE(totals.empty()) << "Opened comes first";
        ++opened, sizeAtOpen = size;
        onCaller = onCaller && std::this_thread::get_id() == caller_;
    }
    bool Read(std::uint64_t soFar) override {
        const std::uint64_t last = totals.empty() ? 0 : totals.back();
        EXPECT_GT(soFar, last);
        EXPECT_LE(soFar - last, kReadSize);
        totals.push_back(soFar);
        onCaller = onCaller && std::this_thread::get_id() == caller_;
        return soFar < stopAfter_;
    }
    int opened = 0;
    std::uint64_t sizeAtOpen = 0;
    std::vector<std::uint64_t> totals;
    bool onCaller = true;

  private:
    std::uint64_t stopAfter_;
    const std::thread::id caller_ = std::this_thread::get_id();
};

constexpr std::uint64_t kRing = kRingSlots * kReadSize;

TEST(FileMd5Reads, ObserverSeesEveryReadInOrderOnTheCallersThread) {
    TempDir dir;
    const std::uint64_t size = 3 * kRing + 123;
    const auto file = dir.Write("donnees.bin", RandomBytes(size));
    for (const std::size_t piece : {kReadSize, std::size_t{1000}}) {
        ScriptedReads reads(ScriptedReads::kNever, 0, piece);
        Recorder recorder;
        EXPECT_EQ(U8(FileMd5(U16(file.string()), &recorder)), Md5sumOf(file)) << piece;
        EXPECT_EQ(recorder.opened, 1);
        EXPECT_EQ(recorder.sizeAtOpen, size);
        EXPECT_EQ(recorder.totals.size(), (size + piece - 1) / piece) << "one call a read";
        EXPECT_EQ(recorder.totals.back(), size);
        EXPECT_TRUE(recorder.onCaller);
        EXPECT_EQ(ScriptedReads::calls(), recorder.totals.size() + 1) << "one read finds the end";
    }
}

TEST(FileMd5Reads, CancelAtSeveralPointsStopsTheReads) {
    TempDir dir;
    const std::uint64_t size = 3 * kRing;
    const auto file = dir.Write("donnees.bin", RandomBytes(size));
    for (const std::uint64_t stopAfter :
         {std::uint64_t{kReadSize}, kRing / 2, kRing, kRing + kReadSize, size - kReadSize}) {
        ScriptedReads reads(ScriptedReads::kNever, 0);
        Recorder recorder(stopAfter);
        const int descriptors = OpenDescriptorCount();
        EXPECT_THROW(FileMd5(U16(file.string()), &recorder), Cancelled) << stopAfter;
        EXPECT_EQ(recorder.totals.back(), stopAfter);
        EXPECT_LE(ScriptedReads::calls(), recorder.totals.size() + kRingSlots)
            << "the reads stop within the ring";
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "the file is closed";
    }
}

// Once `at` bytes have been read, the next read finds the file with a new size.
struct Resize {
    static inline int writer = -1;
    static inline std::uint64_t at = 0, newSize = 0, readSoFar = 0;
    static inline std::string grown;

    static ssize_t Read(int fd, void* buffer, std::size_t size) {
        if (readSoFar == at) {
            if (newSize > at) {
                EXPECT_EQ(pwrite(writer, grown.data() + at, newSize - at, off_t(at)),
                          ssize_t(newSize - at));
            }
            EXPECT_EQ(ftruncate(writer, off_t(newSize)), 0);
        }
        const ssize_t n = ::read(fd, buffer, size);
        if (n > 0)
            readSoFar += std::uint64_t(n);
        return n;
    }
};

// The digest is of the bytes as the reads gave them, the growth included, the cut-off
// part not.
TEST(FileMd5Reads, FileThatGrowsOrShrinksWhileRead) {
    struct Case {
        const char* label;
        std::uint64_t size, at, newSize, digested;
    };
    const std::uint64_t k = 1024;
    const Case cases[] = {
        {"grows", 1024 * k, 512 * k, 1324 * k + 1, 1324 * k + 1},
        {"grows past the ring", 1024 * k, 1024 * k, 3 * kRing + 5, 3 * kRing + 5},
        {"shrinks", 1024 * k, 256 * k, 600 * k + 5, 600 * k + 5},
        {"shrinks below what was read", 3 * kRing, 256 * k, 100 * k, 256 * k},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Resize::grown = RandomBytes(std::max(c.size, c.newSize));
        const auto file = dir.Write("changeant.bin", Resize::grown.substr(0, c.size));
        const auto expected = dir.Write("attendu.bin", Resize::grown.substr(0, c.digested));
        Resize::writer = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(Resize::writer, 0);
        Resize::at = c.at, Resize::newSize = c.newSize, Resize::readSoFar = 0;
        const ReadFunction before = SetReadFunction(&Resize::Read);
        Recorder recorder;
        const std::string digest = U8(FileMd5(U16(file.string()), &recorder));
        SetReadFunction(before);
        close(Resize::writer);
        EXPECT_EQ(digest, Md5sumOf(expected)) << c.label;
        EXPECT_EQ(recorder.sizeAtOpen, c.size) << c.label;
        EXPECT_EQ(recorder.totals.back(), c.digested) << c.label;
    }
}

} // namespace

namespace {

// Stops the reading as soon as it is told of a wait while a read is held.
class StopWhileHeld : public ReadObserver {
  public:
    bool Read(std::uint64_t) override { return true; }
    bool Waiting(std::uint64_t) override {
        ++waits;
        return !SlowReads::Holding();
    }
    int waits = 0;
};

// Waits until the condition holds or the time is up; whether it holds.
template <typename Condition> bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

// The SHA family reads larger pieces, on the caller's thread and ahead alike; a failed read is
// an error too, never the digest of the bytes before it.
TEST(FileMd5Reads, ShaReadsAreLargerAndAFailureStopsThem) {
    TempDir dir;
    const auto file = dir.Write("donnees.bin", RandomBytes(5 * kShaReadSize + 7));
    for (const ReadThread reads : {ReadThread::Caller, ReadThread::Ahead}) {
        SCOPED_TRACE(reads == ReadThread::Caller ? "on the caller" : "ahead");
        struct Totals : ReadObserver {
            bool Read(std::uint64_t soFar) override {
                totals.push_back(soFar);
                return true;
            }
            std::vector<std::uint64_t> totals;
        } observer;
        EXPECT_EQ(U8(FileDigest(U16(file.string()), Algorithm::Sha256, &observer, reads)),
                  ToolDigestOf(file, Algorithm::Sha256));
        EXPECT_EQ(observer.totals.size(), 6u) << "five whole reads and the last bytes";

        ScriptedReads failing(2 * kShaReadSize + 100, EIO);
        EXPECT_THROW(FileDigest(U16(file.string()), Algorithm::Sha512, nullptr, reads),
                     FileReadError);
    }
}

} // namespace

// A read held in the system (a stalled share) does not hold the caller: the cancel is answered
// at once, and the reading thread and the file go when that read returns.
TEST(FileMd5Reads, CancelDoesNotWaitForAHeldRead) {
    TempDir dir;
    const auto file = dir.Write("lent.bin", RandomBytes(64 * kReadSize));
    const int descriptors = OpenDescriptorCount();
    const int threads = ThreadCount();
    {
        SlowReads reads(std::chrono::milliseconds(0), 10);
        StopWhileHeld observer;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(FileMd5(U16(file.string()), &observer), Cancelled);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(1)) << "the cancel waited for the held read";
        EXPECT_TRUE(SlowReads::Holding()) << "the read is still held";
        EXPECT_GT(observer.waits, 0);
    }
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threads; })) << "the reading thread";
    EXPECT_TRUE(Eventually([&] { return OpenDescriptorCount() == descriptors; })) << "the file";
}

// Slow reads: the caller is told of its waits every few tens of milliseconds, not once per read
// or per batch of reads.
TEST(FileMd5Reads, SlowReadsAreWaitedForInShortSteps) {
    TempDir dir;
    const auto file = dir.Write("lent.bin", RandomBytes(4 * kReadSize));
    SlowReads reads(std::chrono::milliseconds(400));
    class Timer : public ReadObserver {
      public:
        bool Read(std::uint64_t) override { return Look(); }
        bool Waiting(std::uint64_t) override { return Look(); }
        bool Look() {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, now - last);
            last = now;
            return true;
        }
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration longest{};
    } timer;
    EXPECT_EQ(U8(FileMd5(U16(file.string()), &timer)), Md5sumOf(file));
    EXPECT_LT(timer.longest, std::chrono::milliseconds(250)) << "a call per read at most";
}
