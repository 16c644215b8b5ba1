// FileMd5 with its reads made ahead on a thread of their own: what the observer sees, cancels
// at several points, and a file whose size changes while it is read.
#include "digest/digest_error.hpp"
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
