/*
 * Gives an SRWLOCK and a CONDITION_VARIABLE the member names of the standard classes, so
 * std::unique_lock and std::lock_guard work on them. A wait releases the raw lock while it sleeps
 * and holds it again whenever the predicate runs.
 */
#pragma once

// The system's own slim lock and condition variable, under the names the digest's threads use.
#include <windows.h>

#include <chrono>
#include <mutex>

namespace digest {

// Not recursive: a thread that locks it twice blocks itself.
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
        // A wake can be spurious or come after another thread has changed the state again, so the
        // predicate decides.
        while (!done())
            SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(), INFINITE, 0);
    }

    // Returns done(), as it stands when the time is up or sooner.
    template <class Rep, class Period, class Predicate>
    bool wait_for(std::unique_lock<Mutex>& lock, std::chrono::duration<Rep, Period> time,
                  Predicate done) {
        using namespace std::chrono;
        // One fixed deadline, so early wakes do not lengthen the total wait.
        const auto deadline = steady_clock::now() + time;
        while (!done()) {
            // Rounded up: 0.4 ms left sleeps 1 ms, where rounding down would give up early.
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

} // namespace digest
