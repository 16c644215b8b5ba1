#pragma once

#include "digest/md5.hpp"
#include "digest/md5_lanes.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace digest {

// The next bytes of a message, as its source gives them.
struct Md5Piece {
    enum class Kind {
        Bytes,  // size bytes at data (size may be 0)
        End,    // the message has no more bytes
        Failed, // the message's bytes cannot be had (a read failed): it gets no digest
    };
    Kind kind = Kind::End;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Where the lanes take their messages from, and where the digests go. The lanes pull: when a
// lane is free they ask for the next message, and when a lane has hashed every whole block it
// holds they ask for that message's next piece. The bytes are hashed where the source keeps
// them (only a piece's last partial block is copied), so the source hands over whole reads, or
// whole small files, with no copy. All calls come from the thread that runs Md5InLanes; a
// source fed by reading threads waits for them inside NextMessage and NextPiece.
class Md5LaneSource {
  public:
    virtual ~Md5LaneSource() = default;
    // The next message's id, or nothing once there are no more.
    virtual std::optional<std::uint64_t> NextMessage() = 0;
    // The next bytes of that message. They stay where they are until the next call for the
    // same message, or until it is retired (Digested or Failed).
    virtual Md5Piece NextPiece(std::uint64_t message) = 0;
    // The message ended (a piece of kind End) and all its blocks are hashed.
    virtual void Digested(std::uint64_t message, const Md5::Digest& digest) = 0;
    // The message's source gave a piece of kind Failed; the other lanes went on.
    virtual void Failed(std::uint64_t message) = 0;
};

// Hashes every message of the source in the kernel's lanes: the blocks of up to kernel.lanes
// messages go through the kernel together, each message retired as soon as its last block
// (with the padding) is done and its lane given the next message, so messages of any lengths,
// 0 bytes included, mix freely. stop is looked at before every run of the kernel, which lasts
// at most 64 blocks a lane (a few microseconds), and before a message starts. Returns true once
// every message is retired; false when stop was seen first: the messages then in lanes are
// neither Digested nor Failed, and no message is asked for after it.
bool Md5InLanes(Md5LaneSource& source, const Md5LaneKernel& kernel,
                const std::atomic<bool>& stop);

} // namespace digest
