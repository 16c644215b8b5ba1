#include "digest/md5_lane_feed.hpp"

#include "digest/digest_error.hpp"
#include "digest/md5.hpp"
#include "digest/md5_lanes.hpp"
#include "digest/md5_lanes_scheduler.hpp"
#include "digest/native_file.hpp"
#include "digest/read_ahead.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace digest {

void ReadTally::Count(std::uint64_t bytesSoFar) {
    const std::uint64_t counted = std::min(bytesSoFar, size_);
    if (counted > counted_) {
        done_.fetch_add(counted - counted_, std::memory_order_relaxed);
        counted_ = counted;
    }
}

void ReadingObserver::Opened(std::uint64_t sizeAtOpen) {
    reading_.size.store(sizeAtOpen, std::memory_order_relaxed);
}

bool ReadingObserver::Read(std::uint64_t bytesSoFar) {
    reading_.bytes.store(bytesSoFar, std::memory_order_relaxed);
    tally_.Count(bytesSoFar);
    return !cancelled_.load(std::memory_order_relaxed);
}

bool ReadingObserver::Waiting(std::uint64_t) {
    return !cancelled_.load(std::memory_order_relaxed);
}

ReadFailure CurrentReadFailure() {
    ReadFailure failure;
    try {
        throw;
    } catch (const Cancelled&) {
        failure.kind = ReadFailure::Kind::Cancelled;
    } catch (const FileOpenError& error) {
        failure.kind = ReadFailure::Kind::OpenFailed;
        failure.error = error.errorNumber();
    } catch (const FileError& error) {
        failure.reason = SystemErrorText(error.errorNumber());
    } catch (const Error& error) {
        failure.reason = error.message();
    } catch (const std::exception& error) { // out of memory, or a thread that cannot start
        failure.reason = Utf8ToUtf16(error.what());
    }
    return failure;
}

std::optional<std::size_t> LaneItems::Claim() {
    const std::size_t item = next_.fetch_add(1);
    if (item >= count_)
        return std::nullopt;
    return item;
}

std::size_t LaneItems::Unclaimed() const {
    return count_ - std::min(next_.load(), count_);
}

namespace {

// What a lane's file is read in before the lanes hash it: a small file whole (most files of a
// folder are smaller), a larger one a piece of this size at a time. 16 lanes of it, for each of
// two threads, bound what the reads hold: 2 MiB.
constexpr std::size_t kLaneBufferBytes = 64 * 1024;

std::u16string HexOf(const Md5::Digest& digest) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text(2 * digest.size(), u'0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}

// The lanes' source for one reading thread: it claims the next items, opens and reads each MD5
// file into a buffer of its lane, and hands the others to their work once the lanes are empty.
class LaneFeed final : public Md5LaneSource {
  public:
    LaneFeed(LaneItems& items, ReadingNow& reading, std::atomic<std::uint64_t>& bytesDone,
             const std::atomic<bool>& cancelled, bool seeks, const Md5LaneKernel& kernel)
        : items_(items), reading_(reading), bytesDone_(bytesDone), cancelled_(cancelled),
          seeks_(seeks), slots_(kernel.lanes) {}

    // Work that must wait until the lanes are empty: an item digested outside them, or a large
    // file to be hashed alone, claimed while small files were still in lanes. Those small files
    // are finished first, so that their results never wait for a large file's end.
    bool HasWaitingWork() const { return waitingItem_ || waitingAlone_; }

    std::optional<std::uint64_t> NextMessage() override {
        for (;;) {
            if (cancelled_.load())
                return std::nullopt;
            if (waitingAlone_) {
                Slot& slot = slots_[*waitingAlone_];
                waitingAlone_.reset();
                try {
                    HashAlone(slot);
                } catch (...) {
                    Retire(slot, CurrentReadFailure());
                }
                continue;
            }
            std::optional<std::size_t> claimed;
            if (waitingItem_) {
                claimed = waitingItem_;
                waitingItem_.reset();
            } else {
                claimed = items_.Claim();
            }
            if (!claimed)
                return std::nullopt;
            const std::size_t item = *claimed;
            if (!items_.InLanes(item)) {
                if (AnyBusy()) {
                    waitingItem_ = item;
                    return std::nullopt;
                }
                items_.DigestAlone(item);
                continue;
            }
            const std::size_t id = FreeSlot();
            Slot& slot = slots_[id];
            slot.Take(item, items_.CountedSize(item), bytesDone_);
            try {
                reading_.size.store(0);
                reading_.bytes.store(0);
                reading_.item.store(item);
                NativeFile file = NativeFile::TryOpenForDigest(items_.PathOf(item));
                if (!file.isOpen()) {
                    Retire(slot, {ReadFailure::Kind::OpenFailed, file.openError(), {}});
                    continue;
                }
                slot.file.emplace(std::move(file));
                reading_.size.store(slot.file->sizeAtOpen());
                ReadBuffer(slot);
                if (slot.atEnd) {
                    slot.file.reset(); // fewer files held open while the lanes fill
                } else if (!LargeInLanes()) {
                    if (AnyBusy(id)) {
                        waitingAlone_ = id;
                        return std::nullopt;
                    }
                    HashAlone(slot);
                }
            } catch (...) {
                Retire(slot, CurrentReadFailure());
                continue;
            }
            if (slot.done)
                continue;
            return id;
        }
    }

    Md5Piece NextPiece(std::uint64_t id) override {
        Slot& slot = slots_[id];
        if (!slot.given) {
            slot.given = true;
            return {Md5Piece::Kind::Bytes, slot.buffer.get(), slot.filled};
        }
        if (slot.atEnd)
            return {Md5Piece::Kind::End};
        try {
            ReadBuffer(slot);
        } catch (...) {
            slot.failure = CurrentReadFailure();
            return {Md5Piece::Kind::Failed};
        }
        return {Md5Piece::Kind::Bytes, slot.buffer.get(), slot.filled};
    }

    void Digested(std::uint64_t id, const Md5::Digest& digest) override {
        Retire(slots_[id], digest);
    }

    void Failed(std::uint64_t id) override {
        Slot& slot = slots_[id];
        Retire(slot, std::move(slot.failure));
    }

    // After a stop: the files still in lanes end cancelled, with what was read of them.
    void CancelTheRest() {
        for (Slot& slot : slots_)
            if (slot.busy)
                Retire(slot, ReadFailure{ReadFailure::Kind::Cancelled, 0, {}});
        if (waitingItem_)
            items_.Failed(*waitingItem_, {ReadFailure::Kind::Cancelled, 0, {}});
        waitingItem_.reset();
        waitingAlone_.reset();
    }

  private:
    struct Slot {
        std::size_t item = ReadingNow::kNone;
        bool busy = false, given = false, atEnd = false, done = false;
        std::optional<NativeFile> file;
        std::unique_ptr<unsigned char[]> buffer;
        std::size_t filled = 0;
        std::uint64_t read = 0;
        std::optional<ReadTally> tally;
        ReadFailure failure;

        void Take(std::size_t index, std::uint64_t size, std::atomic<std::uint64_t>& counted) {
            item = index;
            busy = true;
            given = atEnd = done = false;
            file.reset();
            // Not zeroed: a small file touches the first page of its buffer alone.
            if (!buffer)
                buffer = std::make_unique_for_overwrite<unsigned char[]>(kLaneBufferBytes);
            filled = 0;
            read = 0;
            tally.emplace(size, counted);
            failure = {};
        }
    };

    // A file longer than a buffer goes into the lanes when reading several at once costs no
    // seeks and enough items are left to keep the lanes full while it is hashed; else it is
    // read and hashed alone, to its end, before the next file opens: a lane left alone runs at
    // a share of the kernel's speed, below the scalar block's (the last large files of a list,
    // or a list of a few large files).
    bool LargeInLanes() const {
        return !seeks_ && slots_.size() >= 2 && items_.Unclaimed() >= slots_.size();
    }

    bool AnyBusy(std::size_t except = SIZE_MAX) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (i != except && slots_[i].busy)
                return true;
        return false;
    }

    std::size_t FreeSlot() const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (!slots_[i].busy)
                return i;
        return slots_.size() - 1; // never: there are as many slots as lanes
    }

    // Up to a buffer's worth of the slot's file, kReadSize bytes a read; at its end, atEnd.
    void ReadBuffer(Slot& slot) {
        reading_.item.store(slot.item);
        reading_.size.store(slot.file->sizeAtOpen(), std::memory_order_relaxed);
        slot.filled = 0;
        while (slot.filled < kLaneBufferBytes) {
            const std::size_t got =
                slot.file->ReadForDigest(slot.buffer.get() + slot.filled,
                                         std::min(kReadSize, kLaneBufferBytes - slot.filled));
            // After every read, the last one too: a read held while the work was cancelled
            // ends its file cancelled.
            if (cancelled_.load(std::memory_order_relaxed))
                throw Cancelled();
            if (got == 0) {
                slot.atEnd = true;
                break;
            }
            slot.filled += got;
            slot.read += got;
            reading_.bytes.store(slot.read, std::memory_order_relaxed);
            slot.tally->Count(slot.read);
            // A plain file that gave fewer bytes than asked, as many as it had at its open, is
            // at its end: no read more to hear it say so (a system call a file, in lists of
            // thousands of small files).
            if (got < kReadSize && slot.file->isRegular() && slot.read == slot.file->sizeAtOpen()) {
                slot.atEnd = true;
                break;
            }
        }
        if (slot.atEnd)
            reading_.item.store(ReadingNow::kNone);
    }

    // The rest of a large file, read and hashed here with the scalar block.
    void HashAlone(Slot& slot) {
        Md5 md5;
        md5.Update(slot.buffer.get(), slot.filled);
        while (!slot.atEnd) {
            ReadBuffer(slot);
            md5.Update(slot.buffer.get(), slot.filled);
        }
        slot.file.reset();
        Retire(slot, md5.Final());
    }

    // Frees the slot, counts the file's bytes (a cancelled one counts what was read of it, so
    // that a cancelled work says how far it went), then tells the item's end.
    void Free(Slot& slot, bool cancelled) {
        if (reading_.item.load() == slot.item)
            reading_.item.store(ReadingNow::kNone);
        slot.file.reset();
        if (!cancelled)
            slot.tally->CountAll();
        slot.busy = false;
        slot.done = true;
    }

    void Retire(Slot& slot, const Md5::Digest& digest) {
        Free(slot, false);
        items_.Digested(slot.item, HexOf(digest));
    }

    void Retire(Slot& slot, ReadFailure failure) {
        Free(slot, failure.kind == ReadFailure::Kind::Cancelled);
        items_.Failed(slot.item, std::move(failure));
    }

    LaneItems& items_;
    ReadingNow& reading_;
    std::atomic<std::uint64_t>& bytesDone_;
    const std::atomic<bool>& cancelled_;
    const bool seeks_;
    std::vector<Slot> slots_;
    std::optional<std::size_t> waitingItem_;  // to be digested outside the lanes
    std::optional<std::size_t> waitingAlone_; // a slot opened, to be hashed alone
};

} // namespace

void DigestInLanes(LaneItems& items, ReadingNow& reading, std::atomic<std::uint64_t>& bytesDone,
                   const std::atomic<bool>& cancelled, bool seeks) {
    const Md5LaneKernel& kernel = ChosenMd5Kernel();
    LaneFeed feed(items, reading, bytesDone, cancelled, seeks, kernel);
    do {
        if (!Md5InLanes(feed, kernel, cancelled)) {
            feed.CancelTheRest();
            break;
        }
    } while (feed.HasWaitingWork());
    DigestEachAlone(items, cancelled); // what is left once the work is cancelled
}

void DigestEachAlone(LaneItems& items, const std::atomic<bool>& cancelled) {
    while (const std::optional<std::size_t> item = items.Claim()) {
        if (cancelled.load())
            items.Failed(*item, {ReadFailure::Kind::Cancelled, 0, {}});
        else
            items.DigestAlone(*item);
    }
}

} // namespace digest
