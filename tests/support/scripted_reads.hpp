#pragma once

#include "digest/read_hook.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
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

// The file descriptors this process holds now.
inline int OpenDescriptorCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}
