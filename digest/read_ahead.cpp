#include "digest/read_ahead.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#ifdef __linux__
#include <sched.h>
#elif defined(_WIN32)
#include <bit>
#include <windows.h>
#endif

namespace digest {

namespace {

// The cores this thread may run on (the process can be held to fewer than the machine has).
unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
#endif
    return std::thread::hardware_concurrency();
}

void ReadHere(const ReadPiece& read, const TakePiece& take) {
    unsigned char buffer[kReadSize];
    for (;;) {
        const std::size_t n = read(buffer, kReadSize);
        if (n == 0)
            return;
        take(buffer, n);
    }
}

// The reading thread, when the ring is full, is woken once half of it is free: waking a core
// costs more than many reads, so it is done seldom. The caller's thread waits only when the
// reads are the slower side, and is woken as soon as a few pieces are ready.
constexpr std::uint64_t kWakeReaderAt = kRingSlots / 2; // free slots
constexpr std::uint64_t kWakeTakerAt = 16;              // pieces ready

// One side's sleep when it can do nothing. The fast path is atomics only; the mutex is taken
// just to fall asleep and to wake.
class Sleeper {
  public:
    // Sleeps unless `ready` holds once this side is marked as waiting.
    template <typename Ready> void SleepUnless(Ready ready) {
        std::unique_lock lock(mutex_);
        waiting_.store(true);
        if (ready()) {
            waiting_.store(false);
            return;
        }
        const std::uint64_t bell = bell_;
        woken_.wait(lock, [&] { return bell_ != bell; });
    }
    bool waiting() const { return waiting_.load(); }
    // Wakes the sleeper if it sleeps, or is about to.
    void Wake() {
        if (!waiting_.exchange(false))
            return;
        {
            std::lock_guard lock(mutex_);
            ++bell_;
        }
        woken_.notify_one();
    }
    // Wakes it whatever it is doing: stopping, or ending.
    void WakeAnyway() {
        waiting_.store(true);
        Wake();
    }

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    std::atomic<bool> waiting_{false};
    std::uint64_t bell_ = 0;
};

class Ring {
  public:
    Ring() : bytes_(new unsigned char[kRingSlots * kReadSize]) {}

    // The reading thread: reads into free slots until the end, a failure or a stop.
    void Fill(const ReadPiece& read) {
        try {
            for (std::uint64_t next = 0;; ++next) {
                while (next - taken_.load() == kRingSlots && !stopped_.load())
                    reader_.SleepUnless(
                        [&] { return next - taken_.load() < kRingSlots || stopped_.load(); });
                if (stopped_.load())
                    break;
                const std::size_t slot = next % kRingSlots;
                const std::size_t n = read(bytes_.get() + slot * kReadSize, kReadSize);
                if (n == 0)
                    break;
                sizes_[slot] = n;
                written_.store(next + 1);
                if (taker_.waiting() && next + 1 - taken_.load() >= kWakeTakerAt)
                    taker_.Wake();
            }
        } catch (...) {
            error_ = std::current_exception();
        }
        ended_.store(true);
        taker_.WakeAnyway();
    }

    // The caller's thread: takes every piece in order, then raises the reader's error if any.
    void Drain(const TakePiece& take) {
        for (std::uint64_t next = 0;;) {
            const std::uint64_t written = written_.load();
            if (next == written) {
                if (ended_.load()) {
                    if (next == written_.load())
                        break;
                    continue;
                }
                taker_.SleepUnless([&] { return written_.load() != next || ended_.load(); });
                continue;
            }
            const std::size_t slot = next % kRingSlots;
            take(bytes_.get() + slot * kReadSize, sizes_[slot]);
            taken_.store(++next);
            if (reader_.waiting() && kRingSlots - (written - next) >= kWakeReaderAt)
                reader_.Wake();
        }
        if (error_)
            std::rethrow_exception(error_);
    }

    // Asks the reading thread to stop before its next read, and wakes it if it sleeps.
    void Stop() {
        stopped_.store(true);
        reader_.WakeAnyway();
    }

  private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t sizes_[kRingSlots] = {};
    // Reads made and pieces taken, each on a cache line of its own: either side writes its own
    // once a piece, and sharing a line would make the other side's reads miss every time.
    alignas(64) std::atomic<std::uint64_t> written_{0};
    alignas(64) std::atomic<std::uint64_t> taken_{0};
    std::atomic<bool> stopped_{false}, ended_{false};
    std::exception_ptr error_; // set before ended_
    Sleeper reader_, taker_;
};

// Stops and joins the reading thread on every way out of the caller's side.
class ReadingThread {
  public:
    ReadingThread(Ring& ring, const ReadPiece& read)
        : ring_(ring), thread_([&ring, &read] { ring.Fill(read); }) {}
    ~ReadingThread() {
        ring_.Stop();
        thread_.join();
    }
    ReadingThread(const ReadingThread&) = delete;
    ReadingThread& operator=(const ReadingThread&) = delete;

  private:
    Ring& ring_;
    std::thread thread_;
};

} // namespace

void ReadAhead(const ReadPiece& read, const TakePiece& take) {
    if (UsableCores() < 2)
        return ReadHere(read, take);
    Ring ring;
    std::unique_ptr<ReadingThread> reading;
    try {
        reading = std::make_unique<ReadingThread>(ring, read);
    } catch (const std::system_error&) {
        return ReadHere(read, take); // nothing has been read yet
    }
    ring.Drain(take);
}

} // namespace digest
