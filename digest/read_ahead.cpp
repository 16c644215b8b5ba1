#include "digest/read_ahead.hpp"

#include "digest/thread_sync.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <system_error>
#include <vector>

namespace digest {

void ReadOnCaller(const ReadPiece& read, const TakePiece& take, std::size_t readSize,
                  const TakePiece& onReader) {
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[readSize]);
    for (;;) {
        const std::size_t n = read(buffer.get(), readSize);
        if (n == 0)
            return;
        if (onReader)
            onReader(buffer.get(), n);
        take(buffer.get(), n);
    }
}

namespace {

// Waking a sleeping core costs more than many reads, so each side is woken seldom: the reading
// thread, when the ring was full, once half of it is free; the caller once a few pieces wait
// (or the end), and it looks again by itself every kWaitTick, so that a slow source is not
// held back. The caller hands back what it took at least every quarter of the ring. With larger
// pieces the ring has fewer slots, and the thresholds shrink with it.

// A bounded buffer of reads, shared by the reading thread and the caller: each holds it as long
// as it needs it, so a reading thread left in a read still has its buffer, its read and its file.
struct Ring {
    Ring(ReadPiece readPiece, TakePiece onReader, std::size_t pieceSize)
        : read(std::move(readPiece)), onReader(std::move(onReader)), pieceSize(pieceSize), slots(kRingBytes / pieceSize),
          wakeReaderAt(slots / 2), wakeTakerAt(std::min<std::uint64_t>(16, slots / 4)),
          takenBatch(slots / 4), bytes(new unsigned char[kRingBytes]), sizes(slots) {}

    const ReadPiece read;
    const TakePiece onReader; // may be empty
    const std::size_t pieceSize;
    const std::uint64_t slots;
    const std::uint64_t wakeReaderAt; // free slots
    const std::uint64_t wakeTakerAt;  // pieces ready
    const std::uint64_t takenBatch;
    const std::unique_ptr<unsigned char[]> bytes;
    std::vector<std::size_t> sizes;

    Mutex mutex; // guards everything below, and the slots' hand-over
    Condition spaceFreed, piecesReady;
    std::uint64_t written = 0, taken = 0;
    bool readerWaits = false, takerWaits = false, stopped = false, ended = false;
    std::exception_ptr error; // the reads' own, raised once every piece before it is taken
};

// The reading thread: reads into free slots until the end, a failure or a stop.
void Fill(Ring& ring) {
    std::unique_lock lock(ring.mutex);
    for (std::uint64_t next = 0;; ++next) {
        if (next - ring.taken == ring.slots) {
            ring.readerWaits = true;
            ring.spaceFreed.wait(lock, [&] {
                return ring.stopped || ring.slots - (next - ring.taken) >= ring.wakeReaderAt;
            });
            ring.readerWaits = false;
        }
        if (ring.stopped)
            break;
        const std::size_t slot = next % ring.slots;
        lock.unlock();
        std::size_t n = 0;
        std::exception_ptr failure;
        unsigned char* const piece = ring.bytes.get() + slot * ring.pieceSize;
        try {
            n = ring.read(piece, ring.pieceSize);
        } catch (...) {
            failure = std::current_exception();
        }
        // A caller gone while the read was held is owed nothing more.
        if (!failure && n > 0 && ring.onReader) {
            lock.lock();
            const bool stopped = ring.stopped;
            lock.unlock();
            if (stopped)
                return;
            try {
                ring.onReader(piece, n);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        if (failure)
            ring.error = failure;
        if (failure || n == 0)
            break;
        ring.sizes[slot] = n;
        ring.written = next + 1;
        if (ring.takerWaits && ring.written - ring.taken >= ring.wakeTakerAt)
            ring.piecesReady.notify_one();
    }
    ring.ended = true;
    ring.piecesReady.notify_all();
}

// The caller's thread: takes every piece in order, then raises the reads' error if any.
void Drain(Ring& ring, const TakePiece& take, const Waiting& waiting) {
    for (std::uint64_t next = 0;;) {
        std::uint64_t ready = 0;
        {
            std::unique_lock lock(ring.mutex);
            ring.taken = next;
            if (ring.readerWaits && ring.slots - (ring.written - next) >= ring.wakeReaderAt)
                ring.spaceFreed.notify_one();
            if (ring.written == next) {
                if (ring.ended) {
                    if (ring.error)
                        std::rethrow_exception(ring.error);
                    return;
                }
                lock.unlock();
                if (waiting)
                    waiting();
                lock.lock();
                ring.takerWaits = true;
                ring.piecesReady.wait_for(lock, kWaitTick, [&] {
                    return ring.ended || ring.written - next >= ring.wakeTakerAt;
                });
                ring.takerWaits = false;
                continue;
            }
            ready = std::min(ring.written, next + ring.takenBatch);
        }
        for (; next < ready; ++next) {
            const std::size_t slot = next % ring.slots;
            take(ring.bytes.get() + slot * ring.pieceSize, ring.sizes[slot]);
        }
    }
}

// On every way out of the caller's side the reading thread is told to stop, and ends as every
// worker does: joined, or let go while the system holds its read, holding the ring until that
// read returns.
class ReadingThread {
  public:
    explicit ReadingThread(const std::shared_ptr<Ring>& ring)
        : ring_(ring), worker_([ring](const Worker::StopToken&) { Fill(*ring); }) {}
    ~ReadingThread() {
        {
            std::lock_guard lock(ring_->mutex);
            ring_->stopped = true;
        }
        ring_->spaceFreed.notify_one();
        worker_.Stop();
    }
    ReadingThread(const ReadingThread&) = delete;
    ReadingThread& operator=(const ReadingThread&) = delete;

  private:
    std::shared_ptr<Ring> ring_;
    Worker worker_;
};

} // namespace

// The reads have their thread even on one core: then it costs a few switches a megabyte, and a
// read held in the system must never hold the caller.
void ReadAhead(ReadPiece read, const TakePiece& take, const Waiting& waiting,
               std::size_t pieceSize, TakePiece onReader) {
    auto ring = std::make_shared<Ring>(std::move(read), std::move(onReader), pieceSize);
    std::unique_ptr<ReadingThread> reading;
    try {
        reading = std::make_unique<ReadingThread>(ring);
    } catch (const std::system_error&) {
        return ReadOnCaller(ring->read, take, pieceSize, ring->onReader); // nothing read yet
    }
    Drain(*ring, take, waiting);
}

} // namespace digest
