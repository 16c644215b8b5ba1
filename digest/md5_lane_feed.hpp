#pragma once

#include "digest/file_md5.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace digest {

// The file a reading thread of a list's work reads now, and how far it is: what the window is
// told of it. One for each reading thread, on a cache line of its own.
struct alignas(64) ReadingNow {
    static constexpr std::size_t kNone = SIZE_MAX;
    std::atomic<std::uint64_t> size{0};  // of the file it reads now, at its open
    std::atomic<std::uint64_t> bytes{0}; // read of it so far
    std::atomic<std::size_t> item{kNone};
};

// One file's bytes as the bar counts them: those read, up to the size it was given before the
// first read (0 when the bar counts files), added as they come, so that files read in lanes,
// several at once, move the bar as much as one read alone.
class ReadTally {
  public:
    ReadTally(std::uint64_t size, std::atomic<std::uint64_t>& done) : size_(size), done_(done) {}
    void Count(std::uint64_t bytesSoFar);
    // The file is read to its end: all its size counts, however many bytes it had.
    void CountAll() { Count(size_); }

  private:
    std::uint64_t size_;
    std::atomic<std::uint64_t>& done_;
    std::uint64_t counted_ = 0;
};

// Tells a list's work how far the file digested outside the lanes is, and stops its reading
// once the work is cancelled. Called for every read: a store and a load, on the thread's own
// cache line.
class ReadingObserver : public ReadObserver {
  public:
    ReadingObserver(ReadingNow& reading, ReadTally& tally, const std::atomic<bool>& cancelled)
        : reading_(reading), tally_(tally), cancelled_(cancelled) {}
    void Opened(std::uint64_t sizeAtOpen) override;
    bool Read(std::uint64_t bytesSoFar) override;
    bool Waiting(std::uint64_t bytesSoFar) override;

  private:
    ReadingNow& reading_;
    ReadTally& tally_;
    const std::atomic<bool>& cancelled_;
};

// Why a file gave no digest.
struct ReadFailure {
    enum class Kind {
        Cancelled,
        OpenFailed, // `error`: the system's code, its text made only where it is shown
        ReadFailed, // `reason`: the system's text of the failed read, or the error's own
    };
    Kind kind = Kind::ReadFailed;
    int error = 0;
    std::u16string reason;
};

// What the exception being handled says of a file's reading (see digest_error.hpp).
ReadFailure CurrentReadFailure();

// The files of a list's work, as the lanes' feed of one reading thread asks for them; one for
// each reading thread. Every thread claims the next item from the same count, so each file is
// digested once, by the thread that claimed it, and told here once: digested, failed, or
// cancelled.
class LaneItems {
  public:
    LaneItems(std::atomic<std::size_t>& next, std::size_t count) : next_(next), count_(count) {}
    virtual ~LaneItems() = default;

    // The next item for this thread, or nothing once every one is claimed.
    std::optional<std::size_t> Claim();
    std::size_t Unclaimed() const;

    // Whether the item's file goes through the lanes. The others are digested by DigestAlone
    // once the thread's lanes are empty, so that the files in lanes never wait for them.
    virtual bool InLanes(std::size_t item) const = 0;
    // Digests it outside the lanes, with every rule of the work, and tells its end.
    virtual void DigestAlone(std::size_t item) = 0;
    virtual const std::u16string& PathOf(std::size_t item) const = 0;
    // Its size as the bar counts it (see ReadTally).
    virtual std::uint64_t CountedSize(std::size_t item) const = 0;

    // Its MD5 digest, as 32 lowercase hexadecimal digits.
    virtual void Digested(std::size_t item, const std::u16string& digest) = 0;
    virtual void Failed(std::size_t item, ReadFailure failure) = 0;

  private:
    std::atomic<std::size_t>& next_;
    const std::size_t count_;
};

// Digests, on the calling thread, every item it claims: the MD5 lanes (md5_lanes_scheduler.hpp)
// hash eight or sixteen files at once, and the feed reads them on this thread, each opened as a
// single digest opens it and read 4096 bytes a read into a buffer of its lane. A small file is
// read whole before its lane starts, a larger one a buffer at a time as its lane asks, or alone
// to its end where reads seek (`seeks`) or too few items are left to keep the lanes full. The
// reads stay on the thread that hashes them: with two threads on two cores, a third thread
// would only take turns with them, and handing each small file over would cost a wake-up as
// long as its hashing. `reading` is this thread's own; `bytesDone` counts every thread's bytes
// as ReadTally does. Returns once every item is claimed and told, or once `cancelled` holds:
// the files then in lanes, and any claimed after, are told Cancelled.
void DigestInLanes(LaneItems& items, ReadingNow& reading, std::atomic<std::uint64_t>& bytesDone,
                   const std::atomic<bool>& cancelled, bool seeks);

// Digests every item left to claim, one after the other, each by DigestAlone; once `cancelled`
// holds, those claimed are told Cancelled.
void DigestEachAlone(LaneItems& items, const std::atomic<bool>& cancelled);

} // namespace digest
