#include "digest/md5_lanes_scheduler.hpp"

#include <algorithm>
#include <cstring>

namespace digest {

namespace {

// The most blocks a lane takes in one run of the kernel: stop is looked at between runs.
constexpr std::size_t kRunBlocks = 64;
// What idle lanes hash, so that the kernel never needs to know which lanes are busy.
alignas(64) constexpr unsigned char kIdleBlocks[kRunBlocks * 64] = {};

constexpr std::uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

struct Lane {
    bool busy = false;
    std::uint64_t message = 0;
    std::uint64_t bytes = 0; // given by the source so far
    bool ended = false;      // the source said End
    // The bytes of the last piece not yet among the ready blocks.
    const unsigned char* piece = nullptr;
    std::size_t left = 0;
    // A block put together from the ends of pieces, or the padded end: one or two blocks.
    unsigned char carry[128];
    std::size_t held = 0;
    // The whole blocks ready for the kernel, in the piece or in carry.
    const unsigned char* ready = nullptr;
    std::size_t readyBlocks = 0;
    bool last = false; // the ready blocks end the message
};

class Lanes {
  public:
    Lanes(Md5LaneSource& source, const Md5LaneKernel& kernel, const std::atomic<bool>& stop)
        : source_(source), kernel_(kernel), count_(kernel.lanes), stop_(stop) {}

    bool Run() {
        for (;;) {
            if (Stopped())
                return false;
            std::size_t blocks = kRunBlocks;
            bool any = false;
            for (std::size_t i = 0; i < count_; ++i) {
                if (lanes_[i].readyBlocks == 0)
                    Prepare(i);
                if (lanes_[i].busy) {
                    blocks = std::min(blocks, lanes_[i].readyBlocks);
                    any = true;
                }
            }
            if (!any)
                return exhausted_; // or else a stop kept the next message from starting
            const unsigned char* data[kMaxMd5Lanes];
            for (std::size_t i = 0; i < count_; ++i)
                data[i] = lanes_[i].busy ? lanes_[i].ready : kIdleBlocks;
            kernel_.run(state_, data, blocks);
            for (std::size_t i = 0; i < count_; ++i)
                if (lanes_[i].busy)
                    Advance(i, blocks);
        }
    }

  private:
    bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

    std::uint32_t& Word(std::size_t lane, int word) { return state_[word * count_ + lane]; }

    // Leaves lane i with whole blocks ready, or free once the source has no more messages.
    void Prepare(std::size_t i) {
        Lane& lane = lanes_[i];
        for (;;) {
            if (!lane.busy && !Start(i))
                return;
            if (lane.held == 0 && lane.left >= 64) {
                lane.ready = lane.piece;
                lane.readyBlocks = lane.left / 64;
                lane.piece += 64 * lane.readyBlocks;
                lane.left %= 64;
                return;
            }
            const std::size_t take = std::min(64 - lane.held, lane.left);
            if (take > 0) {
                std::memcpy(lane.carry + lane.held, lane.piece, take);
                lane.held += take;
                lane.piece += take;
                lane.left -= take;
            }
            if (lane.held == 64) {
                lane.ready = lane.carry;
                lane.readyBlocks = 1;
                return;
            }
            if (lane.ended) {
                Pad(lane);
                return;
            }
            const Md5Piece next = source_.NextPiece(lane.message);
            switch (next.kind) {
            case Md5Piece::Kind::Bytes:
                lane.piece = next.data;
                lane.left = next.size;
                lane.bytes += next.size;
                break;
            case Md5Piece::Kind::End:
                lane.ended = true;
                break;
            case Md5Piece::Kind::Failed:
                lane.busy = false;
                source_.Failed(lane.message);
                break;
            }
        }
    }

    // Gives lane i the next message; false when there is none, or once a stop is asked (no
    // message starts then: a source may wait for its next one).
    bool Start(std::size_t i) {
        if (exhausted_ || Stopped())
            return false;
        const std::optional<std::uint64_t> message = source_.NextMessage();
        if (!message) {
            exhausted_ = true;
            return false;
        }
        lanes_[i] = Lane{};
        lanes_[i].busy = true;
        lanes_[i].message = *message;
        for (int word = 0; word < 4; ++word)
            Word(i, word) = kInitialState[word];
        return true;
    }

    // The held bytes, the bit 1, zeros and the length in bits (modulo 2^64): one block, or two
    // when the length no longer fits after the held bytes.
    static void Pad(Lane& lane) {
        const std::size_t blocks = lane.held < 56 ? 1 : 2;
        lane.carry[lane.held] = 0x80;
        std::memset(lane.carry + lane.held + 1, 0, 64 * blocks - lane.held - 1);
        const std::uint64_t bits = lane.bytes * 8;
        for (int i = 0; i < 8; ++i)
            lane.carry[64 * blocks - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
        lane.ready = lane.carry;
        lane.readyBlocks = blocks;
        lane.last = true;
    }

    void Advance(std::size_t i, std::size_t blocks) {
        Lane& lane = lanes_[i];
        lane.ready += 64 * blocks;
        lane.readyBlocks -= blocks;
        if (lane.readyBlocks > 0)
            return;
        lane.held = 0;
        if (!lane.last)
            return;
        Md5::Digest digest;
        for (int word = 0; word < 4; ++word)
            for (int byte = 0; byte < 4; ++byte)
                digest[4 * word + byte] = static_cast<unsigned char>(Word(i, word) >> (8 * byte));
        lane.busy = false;
        source_.Digested(lane.message, digest);
    }

    Md5LaneSource& source_;
    const Md5LaneKernel& kernel_;
    const std::size_t count_;
    const std::atomic<bool>& stop_;
    bool exhausted_ = false;
    Lane lanes_[kMaxMd5Lanes];
    std::uint32_t state_[4 * kMaxMd5Lanes] = {};
};

} // namespace

bool Md5InLanes(Md5LaneSource& source, const Md5LaneKernel& kernel,
                const std::atomic<bool>& stop) {
    return Lanes(source, kernel, stop).Run();
}

} // namespace digest
