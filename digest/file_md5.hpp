#pragma once

#include <cstdint>
#include <string>

namespace digest {

// Told how the reading of one file goes; may stop it. Called on the thread that called
// FileMd5, whichever thread makes the reads.
class ReadObserver {
  public:
    virtual ~ReadObserver() = default;
    // Once, right after the open: the file's size then (0 when the system reports none).
    virtual void Opened(std::uint64_t sizeAtOpen) { (void)sizeAtOpen; }
    // After each read that returned bytes; the running total. Return false to stop reading.
    virtual bool Read(std::uint64_t bytesSoFar) = 0;
    // While the reads keep the caller waiting (a slow disk, a stalled share): when the wait
    // starts, then every few tens of milliseconds until bytes come, even while a read is held
    // in the system. Return false to stop reading without waiting for that read.
    virtual bool Waiting(std::uint64_t bytesSoFar) {
        (void)bytesSoFar;
        return true;
    }
};

// Where the reads of a digest are made.
enum class ReadThread {
    Ahead,  // on a thread of their own, so that a held read does not hold the caller
    Caller, // on the calling thread, when the other cores have work already
};

// The MD5 digest (RFC 1321) of all bytes of the file, as 32 lowercase hexadecimal digits.
// The path is used unchanged. Raises FileOpenError when the file cannot be opened or is no
// regular file or block device (those alone come to an end without waiting), FileReadError
// when a read fails after the open (a read that would wait included), and Cancelled when the
// observer stops the reading. The file is closed on every way out, except that a read still
// held in the system when the observer stops is not waited for (reads ahead only): the file is
// closed when it returns. Safe to call from several threads at once.
std::u16string FileMd5(const std::u16string& path, ReadObserver* observer = nullptr,
                       ReadThread reads = ReadThread::Ahead);

} // namespace digest
