#pragma once

#include "digest/read_hook.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <dirent.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// While alive, the digest's reads come from the file in pieces of at most pieceSize bytes; once
// failAfter bytes have come, every read fails with errorNumber. One at a time.
class ScriptedReads {
  public:
    ScriptedReads(std::uint64_t failAfter, int errorNumber, std::size_t pieceSize = SIZE_MAX) {
        left_ = failAfter;
        error_ = errorNumber;
        piece_ = pieceSize;
        calls_ = 0;
        previous_ = digest::SetReadFunction(&Read);
    }
    ~ScriptedReads() { digest::SetReadFunction(previous_); }
    ScriptedReads(const ScriptedReads&) = delete;
    ScriptedReads& operator=(const ScriptedReads&) = delete;

    // Reads asked for, failed ones included.
    static unsigned calls() { return calls_; }

    static constexpr std::uint64_t kNever = UINT64_MAX;

  private:
    static ssize_t Read(int fd, void* buffer, std::size_t size) {
        ++calls_;
        const std::uint64_t left = left_;
        if (left == 0) {
            errno = error_;
            return -1;
        }
        std::size_t want = std::min<std::size_t>(size, piece_);
        if (left < want)
            want = static_cast<std::size_t>(left);
        const ssize_t n = ::read(fd, buffer, want);
        if (n > 0 && left != kNever)
            left_ -= static_cast<std::uint64_t>(n);
        return n;
    }

    static inline std::atomic<std::uint64_t> left_;
    static inline std::atomic<int> error_;
    static inline std::atomic<std::size_t> piece_;
    static inline std::atomic<unsigned> calls_;
    digest::ReadFunction previous_;
};

// While alive, each of the digest's reads takes `delay` more, as on a slow disk or share, and
// the read number `holdAt` (from 0) is held until Release(), as a read stuck in the system is;
// after kHoldAtMost it is let go all the same, so that a caller that waits for it shows in its
// time instead of hanging. One at a time; a held read is let go when it goes.
class SlowReads {
  public:
    static constexpr unsigned kNoHold = UINT32_MAX;
    static constexpr std::chrono::seconds kHoldAtMost{5};

    explicit SlowReads(std::chrono::milliseconds delay, unsigned holdAt = kNoHold) {
        delay_ = delay.count();
        holdAt_ = holdAt;
        calls_ = 0;
        holding_ = false;
        {
            std::lock_guard lock(gate().mutex);
            gate().released = false;
        }
        previous_ = digest::SetReadFunction(&Read);
    }
    ~SlowReads() {
        Release();
        digest::SetReadFunction(previous_);
    }
    SlowReads(const SlowReads&) = delete;
    SlowReads& operator=(const SlowReads&) = delete;

    static void Release() {
        {
            std::lock_guard lock(gate().mutex);
            gate().released = true;
        }
        gate().opened.notify_all();
    }
    // Whether the held read is waiting now.
    static bool Holding() { return holding_; }
    static unsigned calls() { return calls_; }

  private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool released = false;
    };
    static Gate& gate() {
        static Gate g;
        return g;
    }

    static ssize_t Read(int fd, void* buffer, std::size_t size) {
        if (calls_++ == holdAt_) {
            std::unique_lock lock(gate().mutex);
            holding_ = true;
            gate().opened.wait_for(lock, kHoldAtMost, [] { return gate().released; });
            holding_ = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
        return ::read(fd, buffer, size);
    }

    static inline std::atomic<std::chrono::milliseconds::rep> delay_;
    static inline std::atomic<unsigned> holdAt_, calls_;
    static inline std::atomic<bool> holding_;
    digest::ReadFunction previous_;
};

// The entries of a folder of /proc, "." and ".." included.
inline int EntryCount(const char* folder) {
    int count = 0;
    if (DIR* dir = opendir(folder)) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// The threads of this process now.
inline int ThreadCount() {
    return EntryCount("/proc/self/task");
}

// The file descriptors this process holds now.
inline int OpenDescriptorCount() {
    return EntryCount("/proc/self/fd");
}
