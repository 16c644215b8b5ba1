// The lanes' scheduler driven by the input: which kernel, how many messages, each one's length,
// the sizes of its pieces, the read that fails, and when to stop. Every message retired must be
// retired once, with the scalar MD5 of its bytes or as failed exactly when its read failed; all
// of them when no stop came.
#include "digest/md5.hpp"
#include "digest/md5_lanes.hpp"
#include "digest/md5_lanes_scheduler.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Reads the input's bytes in turn; zeros once it is spent.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Word() { return Byte() | Byte() << 8; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Message {
    std::vector<unsigned char> bytes;
    std::size_t pieces[3]; // piece sizes, going round
    std::optional<std::size_t> failingPiece;
    // What happened to it.
    int retired = 0;
    bool failed = false;
    digest::Md5::Digest digest{};
    // Its reading: the current piece, overwritten by the next one.
    std::vector<unsigned char> buffer;
    std::size_t done = 0, given = 0;
};

class Source : public digest::Md5LaneSource {
  public:
    Source(std::vector<Message>& messages, std::atomic<bool>& stop, std::size_t stopAfter)
        : messages_(messages), stop_(stop), stopAfter_(stopAfter) {}

    std::optional<std::uint64_t> NextMessage() override {
        FUZZ_CHECK(!stop_); // nothing starts once a stop is asked
        if (next_ == messages_.size())
            return std::nullopt;
        return next_++;
    }
    digest::Md5Piece NextPiece(std::uint64_t id) override {
        FUZZ_CHECK(id < next_);
        Message& m = messages_[id];
        FUZZ_CHECK(m.retired == 0);
        std::fill(m.buffer.begin(), m.buffer.end(), 0xa5);
        if (m.failingPiece && m.given == *m.failingPiece)
            return {digest::Md5Piece::Kind::Failed};
        if (m.done == m.bytes.size() && m.given > 0)
            return {digest::Md5Piece::Kind::End};
        const std::size_t size = std::min(m.pieces[m.given % 3], m.bytes.size() - m.done);
        m.buffer.assign(m.bytes.begin() + long(m.done), m.bytes.begin() + long(m.done + size));
        m.done += size;
        ++m.given;
        return {digest::Md5Piece::Kind::Bytes, m.buffer.data(), size};
    }
    void Digested(std::uint64_t id, const digest::Md5::Digest& digest) override {
        Retire(id);
        messages_[id].digest = digest;
    }
    void Failed(std::uint64_t id) override {
        Retire(id);
        messages_[id].failed = true;
    }

  private:
    void Retire(std::uint64_t id) {
        FUZZ_CHECK(id < next_);
        ++messages_[id].retired;
        if (++retired_ == stopAfter_)
            stop_ = true;
    }

    std::vector<Message>& messages_;
    std::atomic<bool>& stop_;
    std::size_t stopAfter_;
    std::uint64_t next_ = 0;
    std::size_t retired_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<digest::Md5LaneKernel> kernels = digest::AvailableMd5Kernels();
    Input input(data, size);
    const digest::Md5LaneKernel& kernel = kernels[input.Byte() % kernels.size()];
    const std::size_t count = input.Byte() % 40;
    const unsigned stopByte = input.Byte();
    const std::size_t stopAfter = stopByte < 200 ? 0 : 1 + stopByte % 20; // 0: never
    std::vector<Message> messages(count);
    std::uint32_t seed = 0x9e3779b9;
    for (Message& m : messages) {
        // Mostly short lengths, where the padding turns; now and then up to 64 KiB.
        const unsigned kind = input.Byte();
        const std::size_t length = kind < 128 ? input.Byte() % 140 : input.Word();
        m.bytes.resize(length);
        for (unsigned char& b : m.bytes)
            b = static_cast<unsigned char>((seed = seed * 1664525 + 1013904223) >> 24);
        for (std::size_t& piece : m.pieces)
            piece = input.Byte() < 64 ? input.Byte() % 70 : 1 + input.Word() % 9000;
        m.pieces[0] = std::max<std::size_t>(m.pieces[0], 1); // empty pieces, but not only those
        const unsigned failure = input.Byte();
        if (failure >= 224)
            m.failingPiece = failure % 8;
    }
    std::atomic<bool> stop{false};
    Source source(messages, stop, stopAfter);
    const bool finished = digest::Md5InLanes(source, kernel, stop);
    FUZZ_CHECK(finished || stop);

    for (const Message& m : messages) {
        FUZZ_CHECK(m.retired <= 1);
        if (finished)
            FUZZ_CHECK(m.retired == 1);
        if (m.retired == 0)
            continue;
        // A failed read fails the message, whatever came before; a message ends only after
        // its last piece, so a failure planned past its end never comes.
        FUZZ_CHECK(m.failed == (m.failingPiece && *m.failingPiece <= m.given));
        if (!m.failed) {
            digest::Md5 md5;
            md5.Update(m.bytes.data(), m.bytes.size());
            FUZZ_CHECK(md5.Final() == m.digest);
        }
    }
    return 0;
}
