#pragma once

// The lock and condition that the digest's threads hand their work over with. On Windows they are
// the system's own slim lock and condition variable, which wait in the kernel only when they must;
// the C++ library's, built there on emulated POSIX threads, pay for semaphores and events on every
// wait and wake, which is most of the cost when a reading thread hands over thousands of reads.

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <mutex>
#else
#include <condition_variable>
#include <mutex>
#endif

namespace digest {

#ifdef _WIN32

class Mutex {
  public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    SRWLOCK* native_handle() { return &lock_; }

  private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

class Condition {
  public:
    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void notify_one() { WakeConditionVariable(&condition_); }
    void notify_all() { WakeAllConditionVariable(&condition_); }

    template <class Predicate> void wait(std::unique_lock<Mutex>& lock, Predicate done) {
        while (!done())
            SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(), INFINITE, 0);
    }

    // Returns done(), as it stands when the time is up or sooner.
    template <class Rep, class Period, class Predicate>
    bool wait_for(std::unique_lock<Mutex>& lock, std::chrono::duration<Rep, Period> time,
                  Predicate done) {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + time;
        while (!done()) {
            const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0)
                return done();
            SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(),
                                      static_cast<DWORD>(left), 0);
        }
        return true;
    }

  private:
    CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};

#else

using Mutex = std::mutex;
using Condition = std::condition_variable;

#endif

} // namespace digest
