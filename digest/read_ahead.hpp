#pragma once

#include "digest/worker.hpp"

#include <chrono>
#include <cstddef>
#include <functional>

namespace digest {

// Every read asks for exactly this many bytes, unless the caller asks for larger pieces.
constexpr std::size_t kReadSize = 4096;
// How far the reading thread may run ahead of the caller: 512 reads of kReadSize, 2 MiB. A
// smaller ring wakes the reading thread more often, and waking a sleeping core costs about a
// millisecond. Larger pieces share the same bytes among fewer slots.
constexpr std::size_t kRingSlots = 512;
constexpr std::size_t kRingBytes = kRingSlots * kReadSize;
// While the caller waits for a read, it is told so at least this often.
constexpr std::chrono::milliseconds kWaitTick{20};
// A read still running when the caller stops is waited for this long at most; past that the
// reading thread is left to end on its own when the read returns.
constexpr std::chrono::milliseconds kStopGrace = Worker::kStopGrace;

// Fills the buffer with up to `size` bytes; 0 at the end of the stream. Throws on failure. It is
// owned by the reading thread, with whatever it holds (the file), until its last read returns.
using ReadPiece = std::function<std::size_t(unsigned char* buffer, std::size_t size)>;
// Takes the bytes of one read; throws to stop the reading.
using TakePiece = std::function<void(const unsigned char* bytes, std::size_t size)>;
// Called when the caller finds no bytes ready, then every kWaitTick while none come; throws to
// stop the reading.
using Waiting = std::function<void()>;

// Calls `read` with pieceSize bytes (kReadSize, or a larger divisor of kRingBytes) until it
// gives 0, and hands the bytes of each read to `take` in order, on the caller's thread. The reads
// run on a thread of their own, at most kRingBytes ahead of `take`; when that thread cannot
// start, both run here (and `waiting` is never called). `onReader`, when given, takes each piece
// first, on the reading thread, right after its read: work that would otherwise need a thread of
// its own. It is owned by the reading thread, as `read` is, and all its calls are over once the
// last piece is taken. An exception from any side stops all and is raised here; the pieces read
// before a failed read are all taken first. The reading thread is joined before the return,
// unless a stop finds it in a read that lasts beyond kStopGrace: then it ends, and lets `read`
// and `onReader` go, when that read returns, without calling `onReader` again.
void ReadAhead(ReadPiece read, const TakePiece& take, const Waiting& waiting = {},
               std::size_t pieceSize = kReadSize, TakePiece onReader = {});

// The same reads and takes, all on the caller's thread; each read asks for readSize bytes, and
// `onReader`, when given, takes each piece just before `take`.
void ReadOnCaller(const ReadPiece& read, const TakePiece& take, std::size_t readSize = kReadSize,
                  const TakePiece& onReader = {});

} // namespace digest
