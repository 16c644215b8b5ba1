#include "digest/read_ahead.hpp"

#include "digest/thread_sync.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <system_error>

namespace digest {

void ReadOnCaller(const ReadPiece& read, const TakePiece& take, std::size_t readSize) {
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[readSize]);
    for (;;) {
        const std::size_t n = read(buffer.get(), readSize);
        if (n == 0)
            return;
        take(buffer.get(), n);
    }
}

namespace {

// Waking a sleeping core costs more than many reads, so each side is woken seldom: the reading
// thread, when the ring was full, once half of it is free; the caller once a few pieces wait
// (or the end), and it looks again by itself every kWaitTick, so that a slow source is not
// held back. The caller hands back what it took at least every kTakenBatch pieces.
constexpr std::uint64_t kWakeReaderAt = kRingSlots / 2; // free slots
constexpr std::uint64_t kWakeTakerAt = 16;              // pieces ready
constexpr std::uint64_t kTakenBatch = kRingSlots / 4;

// A bounded buffer of reads, shared by the reading thread and the caller: each holds it as long
// as it needs it, so a reading thread left in a read still has its buffer, its read and its file.
struct Ring {
    explicit Ring(ReadPiece readPiece)
        : read(std::move(readPiece)), bytes(new unsigned char[kRingSlots * kReadSize]) {}

    const ReadPiece read;
    const std::unique_ptr<unsigned char[]> bytes;
    std::size_t sizes[kRingSlots] = {};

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
        if (next - ring.taken == kRingSlots) {
            ring.readerWaits = true;
            ring.spaceFreed.wait(lock, [&] {
                return ring.stopped || kRingSlots - (next - ring.taken) >= kWakeReaderAt;
            });
            ring.readerWaits = false;
        }
        if (ring.stopped)
            break;
        const std::size_t slot = next % kRingSlots;
        lock.unlock();
        std::size_t n = 0;
        std::exception_ptr failure;
        try {
            n = ring.read(ring.bytes.get() + slot * kReadSize, kReadSize);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure)
            ring.error = failure;
        if (failure || n == 0)
            break;
        ring.sizes[slot] = n;
        ring.written = next + 1;
        if (ring.takerWaits && ring.written - ring.taken >= kWakeTakerAt)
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
            if (ring.readerWaits && kRingSlots - (ring.written - next) >= kWakeReaderAt)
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
                    return ring.ended || ring.written - next >= kWakeTakerAt;
                });
                ring.takerWaits = false;
                continue;
            }
            ready = std::min(ring.written, next + kTakenBatch);
        }
        for (; next < ready; ++next) {
            const std::size_t slot = next % kRingSlots;
            take(ring.bytes.get() + slot * kReadSize, ring.sizes[slot]);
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
void ReadAhead(ReadPiece read, const TakePiece& take, const Waiting& waiting) {
    auto ring = std::make_shared<Ring>(std::move(read));
    std::unique_ptr<ReadingThread> reading;
    try {
        reading = std::make_unique<ReadingThread>(ring);
    } catch (const std::system_error&) {
        return ReadOnCaller(ring->read, take); // nothing has been read yet
    }
    Drain(*ring, take, waiting);
}

} // namespace digest
