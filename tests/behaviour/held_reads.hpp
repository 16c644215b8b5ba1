#pragma once

#include "digest/read_hook.hpp"
#include "fake_window.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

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
        previous_ = digest::SetReadFunction(&Read);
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
#ifdef _WIN32
    static bool Read(digest::NativeHandle file, void* buffer, unsigned long size,
                     unsigned long* got) {
        Pass();
        return ReadFile(file, buffer, size, got, nullptr) != 0;
    }
#else
    static ssize_t Read(int fd, void* buffer, std::size_t size) {
        Pass();
        return ::read(fd, buffer, size);
    }
#endif
    static inline std::mutex mutex_;
    static inline std::shared_ptr<fake::Gate> gate_;
    static inline std::atomic<unsigned> count_;
    digest::ReadFunction previous_;
};

} // namespace fake
