#pragma once

#include <cstddef>
#include <functional>

namespace digest {

// Every read asks for exactly this many bytes.
constexpr std::size_t kReadSize = 4096;
// How far the reading thread may run ahead of the caller: 512 reads, 2 MiB. A smaller ring
// wakes the reading thread more often, and waking a sleeping core costs about a millisecond.
constexpr std::size_t kRingSlots = 512;

// Fills the buffer with up to `size` bytes; 0 at the end of the stream. Throws on failure.
using ReadPiece = std::function<std::size_t(unsigned char* buffer, std::size_t size)>;
// Takes the bytes of one read; throws to stop the reading.
using TakePiece = std::function<void(const unsigned char* bytes, std::size_t size)>;

// Calls `read` with kReadSize bytes until it gives 0, and hands the bytes of each read to `take`
// in order, on the caller's thread. With a second core the reads run on a thread of their own,
// at most kRingSlots reads ahead of `take`; with one core, or when that thread cannot start,
// both run here. An exception from either side stops both, and is raised here once the reading
// thread has ended; the pieces read before a failed read are all taken first.
void ReadAhead(const ReadPiece& read, const TakePiece& take);

// The same reads and takes, all on the caller's thread.
void ReadOnCaller(const ReadPiece& read, const TakePiece& take);

// The cores this thread may run on (the process can be held to fewer than the machine has).
unsigned UsableCores();

} // namespace digest
