#pragma once

#include "digest/read_hook.hpp"
#include "fake_window.hpp"
#include "support/read_after.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace fake {

// While alive, every read of the digest waits until the test opens the gate, as a read the
// system holds on a stalled share; or, not held, takes a little longer, as on a slow disk.
class HeldReads {
  public:
    explicit HeldReads(bool held = true) {
        {
            const std::lock_guard lock(mutex_);
            gate_ = std::make_shared<fake::Gate>();
            if (!held)
                gate_->Open();
        }
        count_ = 0;
        previous_ = digest::SetReadFunction(&ReadAfter<&Pass>);
    }
    ~HeldReads() {
        Open();
        digest::SetReadFunction(previous_);
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;
    void Open() { Gate()->Open(); }
    static unsigned count() { return count_; }

  private:
    // Each test's own: a thread let go by one test may still pass it after the next began.
    static std::shared_ptr<fake::Gate> Gate() {
        const std::lock_guard lock(mutex_);
        return gate_;
    }
    static void Pass() {
        ++count_;
        Gate()->Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    static inline std::mutex mutex_;
    static inline std::shared_ptr<fake::Gate> gate_;
    static inline std::atomic<unsigned> count_;
    digest::ReadFunction previous_;
};

} // namespace fake
