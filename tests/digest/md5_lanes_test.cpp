// The MD5 lanes against the scalar MD5 (itself checked against OpenSSL's) and against md5sum,
// through the scheduler that fills them: every kernel this processor has, messages of every
// length that meets the padding's edges, pieces of any size, lanes that finish at different
// times, and messages whose reads fail.
#include "digest/md5.hpp"
#include "digest/md5_lanes.hpp"
#include "digest/md5_lanes_scheduler.hpp"
#include "support/temp_folder.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace digest;
using namespace testing_support;

namespace {

std::string Hex(const Md5::Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest)
        text += {kDigits[b >> 4], kDigits[b & 15]};
    return text;
}

std::string ScalarMd5(const std::string& bytes) {
    Md5 md5;
    md5.Update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return Hex(md5.Final());
}

struct Message {
    std::string bytes;
    // The sizes of the pieces it is given in, going round (empty: all in one piece).
    std::vector<std::size_t> pieces;
    // The read that fails, counted from 0, if any.
    std::optional<std::size_t> failingPiece;
};

// Gives the messages in order. Each piece is copied into a buffer of its message that the next
// piece overwrites, so that lanes which kept bytes past their time would hash the wrong ones.
class TestSource : public Md5LaneSource {
  public:
    explicit TestSource(std::vector<Message> messages) : messages_(std::move(messages)) {
        state_.resize(messages_.size());
    }

    std::optional<std::uint64_t> NextMessage() override {
        if (next_ == messages_.size())
            return std::nullopt;
        return next_++;
    }

    Md5Piece NextPiece(std::uint64_t id) override {
        const Message& message = messages_.at(id);
        Reading& reading = state_.at(id);
        EXPECT_FALSE(reading.retired) << "piece asked of retired message " << id;
        std::fill(reading.buffer.begin(), reading.buffer.end(), '\xa5');
        if (message.failingPiece && reading.pieces == *message.failingPiece)
            return {Md5Piece::Kind::Failed};
        if (reading.done == message.bytes.size() && reading.pieces > 0)
            return {Md5Piece::Kind::End};
        std::size_t size = message.bytes.size() - reading.done;
        if (!message.pieces.empty())
            size = std::min(size, message.pieces[reading.pieces % message.pieces.size()]);
        reading.buffer.assign(message.bytes, reading.done, size);
        reading.done += size;
        ++reading.pieces;
        return {Md5Piece::Kind::Bytes, reinterpret_cast<const unsigned char*>(reading.buffer.data()),
                size};
    }

    void Digested(std::uint64_t id, const Md5::Digest& digest) override {
        Retire(id);
        digests[id] = Hex(digest);
    }
    void Failed(std::uint64_t id) override {
        Retire(id);
        failed.push_back(id);
    }

    std::map<std::uint64_t, std::string> digests;
    std::vector<std::uint64_t> failed;
    std::function<void()> afterRetiring;

  private:
    struct Reading {
        std::string buffer;
        std::size_t done = 0;
        std::size_t pieces = 0;
        bool retired = false;
    };

    void Retire(std::uint64_t id) {
        EXPECT_FALSE(state_.at(id).retired) << "message " << id << " retired twice";
        state_.at(id).retired = true;
        if (afterRetiring)
            afterRetiring();
    }

    std::vector<Message> messages_;
    std::vector<Reading> state_;
    std::size_t next_ = 0;
};

// Runs the messages through the kernel's lanes and checks every outcome: the scalar digest, or
// a failure for those whose read fails.
void ExpectScalarDigests(const Md5LaneKernel& kernel, const std::vector<Message>& messages) {
    TestSource source(messages);
    const std::atomic<bool> stop{false};
    ASSERT_TRUE(Md5InLanes(source, kernel, stop));
    std::vector<std::uint64_t> failures;
    for (std::uint64_t id = 0; id < messages.size(); ++id) {
        if (messages[id].failingPiece) {
            failures.push_back(id);
            EXPECT_EQ(source.digests.count(id), 0u) << "message " << id << " failed";
        } else {
            EXPECT_EQ(source.digests[id], ScalarMd5(messages[id].bytes))
                << kernel.name << ", message " << id << " of " << messages[id].bytes.size()
                << " bytes";
        }
    }
    std::sort(source.failed.begin(), source.failed.end());
    EXPECT_EQ(source.failed, failures);
}

// Each kernel by name; the test is skipped where the processor lacks it.
class EachKernel : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        for (const Md5LaneKernel& available : AvailableMd5Kernels())
            if (GetParam() == available.name)
                kernel_ = available;
        if (!kernel_.run)
            GTEST_SKIP() << "this processor (or its system) cannot run the " << GetParam()
                         << " kernel";
    }
    Md5LaneKernel kernel_{};
};

TEST_P(EachKernel, EveryLengthUpTo1100BytesInPiecesOfEverySize) {
    // Piece sizes around the block's edges, so that blocks are put together from pieces too.
    const std::vector<std::vector<std::size_t>> cuts = {{}, {1}, {63, 1, 64}, {65, 7}, {4096}};
    for (const auto& cut : cuts) {
        std::vector<Message> messages;
        for (std::size_t length = 0; length <= 1100; ++length)
            messages.push_back({RandomBytes(length, unsigned(length)), cut, std::nullopt});
        ExpectScalarDigests(kernel_, messages);
    }
}

TEST_P(EachKernel, RandomLengthsUpToOneMebibyte) {
    std::mt19937 random(38);
    std::vector<Message> messages;
    for (int i = 0; i < 40; ++i) {
        const std::size_t length = random() % ((1u << 20) + 1);
        messages.push_back({RandomBytes(length, random()), {1 + random() % 9000}, std::nullopt});
    }
    ExpectScalarDigests(kernel_, messages);
}

TEST_P(EachKernel, LanesThatFinishAtDifferentTimes) {
    const std::string long1 = RandomBytes(300000, 1), long2 = RandomBytes(70001, 2);
    const std::vector<std::vector<std::size_t>> layouts = {
        // One long message while the other lanes go through many empty and short ones.
        {300000, 0, 0, 1, 0, 55, 56, 0, 64, 0, 119, 120, 0, 0, 0, 0, 0, 0, 0, 0, 3, 70001, 0, 0},
        // Long ones starting late, after the lanes have turned over several times.
        {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 70001, 300000, 0, 1},
        // Lengths falling, so that every lane ends at its own block.
        {300000, 70001, 4097, 4096, 4095, 1025, 1024, 513, 130, 129, 128, 127, 65, 64, 63, 0}};
    for (const auto& lengths : layouts) {
        std::vector<Message> messages;
        for (std::size_t length : lengths)
            messages.push_back({RandomBytes(length, unsigned(length) + 7), {4096}, std::nullopt});
        ExpectScalarDigests(kernel_, messages);
    }
}

TEST_P(EachKernel, AMessageWhoseReadFailsLeavesTheOthersWhole) {
    std::vector<Message> messages;
    for (std::size_t i = 0; i < 60; ++i) {
        Message message{RandomBytes(i * 997 % 20000, unsigned(i)), {1000 + i}, std::nullopt};
        // The first read, one in the middle of a block, one after several whole blocks.
        if (i % 5 == 1)
            message.failingPiece = (i / 5) % 4;
        messages.push_back(message);
    }
    // The failures come while other lanes are part way through their messages.
    messages.push_back({RandomBytes(200000, 9), {4096}, std::size_t{30}});
    messages.push_back({RandomBytes(0, 9), {}, std::size_t{0}});
    ExpectScalarDigests(kernel_, messages);
}

TEST_P(EachKernel, StopsWhenAskedBetweenBlocks) {
    std::vector<Message> messages;
    for (int i = 0; i < 40; ++i)
        messages.push_back({RandomBytes(20000, unsigned(i)), {4096}, std::nullopt});
    TestSource source(messages);
    std::atomic<bool> stop{false};
    source.afterRetiring = [&] {
        if (source.digests.size() + 1 >= 3)
            stop = true;
    };
    EXPECT_FALSE(Md5InLanes(source, kernel_, stop));
    // A run of the kernel may retire a few lanes together; no message starts afterwards.
    EXPECT_GE(source.digests.size(), 3u);
    EXPECT_LE(source.digests.size(), 2 + kernel_.lanes);
    for (const auto& [id, text] : source.digests)
        EXPECT_EQ(text, ScalarMd5(messages[id].bytes));
}

INSTANTIATE_TEST_SUITE_P(Md5Lanes, EachKernel, testing::Values("scalar", "avx2-8", "avx512-16"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The chosen kernel against the system's md5sum, on files of the lengths where padding turns.
TEST(Md5LanesChoice, ChosenKernelAgreesWithMd5sum) {
    const Md5LaneKernel& chosen = ChosenMd5Kernel();
    TempFolder folder;
    std::vector<Message> messages;
    std::vector<std::string> expected;
    for (std::size_t length : {0, 1, 55, 56, 63, 64, 65, 1100, 1 << 20}) {
        const std::string bytes = RandomBytes(length, unsigned(length) + 100);
        expected.push_back(Md5sumOf(folder.Write(std::to_string(length), bytes)));
        messages.push_back({bytes, {4096}, std::nullopt});
    }
    TestSource source(messages);
    const std::atomic<bool> stop{false};
    ASSERT_TRUE(Md5InLanes(source, chosen, stop));
    for (std::size_t id = 0; id < expected.size(); ++id)
        EXPECT_EQ(source.digests[id], expected[id]) << chosen.name << ", message " << id;
}

} // namespace
