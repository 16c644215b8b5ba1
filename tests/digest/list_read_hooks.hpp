#pragma once

// Reads of a list's files, failing or held, for the lists checked and made through the lanes.
#include "digest/read_hook.hpp"
#include "support/read_after.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testing_support {

// While alive, reads of the files of two chosen sizes fail once 4096 bytes of them are read:
// a small file read whole into its lane, and a large one read in pieces or alone.
class FailingReads {
  public:
    static constexpr std::uint64_t kSmall = 12'345, kLarge = 777'777;
#ifdef _WIN32
    static constexpr int kFailure = ERROR_CRC;
#else
    static constexpr int kFailure = EIO;
#endif

    FailingReads() : previous_(digest::SetReadFunction(&Read)) {}
    ~FailingReads() {
        digest::SetReadFunction(previous_);
    }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    static bool Fails(std::uint64_t size) {
        return size == kSmall || size == kLarge;
    }

  private:
#ifdef _WIN32
    static bool Read(digest::NativeHandle file, void* buffer, unsigned long size,
                     unsigned long* got) {
        LARGE_INTEGER length{}, position{}, zero{};
        if (GetFileSizeEx(file, &length) && SetFilePointerEx(file, zero, &position, FILE_CURRENT) &&
            Fails(std::uint64_t(length.QuadPart)) && position.QuadPart >= 4096) {
            SetLastError(kFailure);
            return false;
        }
        return ReadFile(file, buffer, size, got, nullptr) != 0;
    }
#else
    static ssize_t Read(digest::NativeHandle fd, void* buffer, std::size_t size) {
        struct stat status {};
        if (fstat(fd, &status) == 0 && Fails(std::uint64_t(status.st_size)) &&
            lseek(fd, 0, SEEK_CUR) >= 4096) {
            errno = kFailure;
            return -1;
        }
        return read(fd, buffer, size);
    }
#endif

    digest::ReadFunction previous_;
};

// While alive, every read waits until Open(), as a read held by a stalled share (20 s at most,
// so that a fault shows as a failure rather than a hang). One at a time.
class HeldReads {
  public:
    HeldReads() {
        {
            std::lock_guard lock(mutex_);
            open_ = false;
        }
        previous_ = digest::SetReadFunction(&ReadAfter<&Pass>);
    }
    ~HeldReads() {
        Open();
        digest::SetReadFunction(previous_);
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    static void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

  private:
    static void Pass() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(20), [] { return open_; });
    }

    static inline std::mutex mutex_;
    static inline std::condition_variable opened_;
    static inline bool open_ = false;
    digest::ReadFunction previous_;
};

// Waits, 20 s at most, until the work (a list's check or creation) names a file it reads: one
// whose read HeldReads holds. Whether it does.
template <class Work> bool NamesAFileRead(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    while (work.Reading().empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !work.Reading().empty();
}

} // namespace testing_support
