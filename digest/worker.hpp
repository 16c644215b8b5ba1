#pragma once

#include "digest/thread_sync.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace digest {

// One thread of the program's work (a digest, a list's check, the reads ahead of a digest), and
// the one way it ends: asked to stop, it is waited for kStopGrace at most, then joined; past
// that it is let go, since only a read the system holds (a stalled network share) keeps a
// thread so long, and it ends on its own when that read returns. What its work uses must be
// owned by the work itself, so that a thread let go never reaches what its starter freed. The
// process ends all the same: a thread let go never holds its end.
class Worker {
  public:
    static constexpr std::chrono::milliseconds kStopGrace{50};

    // What the work is told: whether it has been asked to stop. Look at it between reads.
    class StopToken {
      public:
        bool stopRequested() const { return flag_->load(std::memory_order_relaxed); }

      private:
        friend class Worker;
        explicit StopToken(std::shared_ptr<const std::atomic<bool>> flag)
            : flag_(std::move(flag)) {}
        std::shared_ptr<const std::atomic<bool>> flag_;
    };
    using Work = std::function<void(const StopToken& stop)>;

    // Starts the work on its thread; raises std::system_error when no thread can start.
    explicit Worker(Work work);
    // Stop(): a worker never outlives its owner's wait by more than kStopGrace.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Tells the work to stop; returns at once.
    void RequestStop();
    // Asks it to stop, waits at most kStopGrace for its end, and joins it, or lets it go.
    // Whether it had ended.
    bool Stop();
    // Waits at most `limit` for the work's end; whether it has ended.
    bool WaitEnded(std::chrono::milliseconds limit) const;
    bool Ended() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Stops them all at once: each is told first, then each is waited for as Stop does. Whether every
// one had ended.
bool StopAll(const std::vector<std::unique_ptr<Worker>>& workers);

} // namespace digest
