#pragma once

#include "digest/checksum_files.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace digest {

// Where the check of one entry of a list stands.
enum class EntryOutcome {
    Waiting,
    Reading,
    Match,
    Mismatch,
    Missing,    // no file by that name
    Unreadable, // a file that cannot be opened or read, or that is no file a digest reads
    Cancelled,
};

struct EntryState {
    EntryOutcome outcome = EntryOutcome::Waiting;
    std::u16string reason; // Unreadable: the system's text
};

// The check of every entry of a checksum list, on threads of its own: two files are digested at
// once when two cores are usable, each read by the thread that hashes it (a third thread a file
// would only take turns with the two hashing ones), one after the other with a single core. A
// missing or unreadable entry does not stop the others. Each file is digested by FileDigest with
// its entry's algorithm, so every rule of a single check holds. Starts at once; the destructor
// cancels what is left and joins every thread.
class ListCheck {
  public:
    // cores: the usable cores (UsableCores() unless a test says otherwise). changed: called
    // from the check's threads, quickly, when news arrive after the last TakeChanges, and when
    // a thread ends.
    ListCheck(std::vector<ListEntry> entries, unsigned cores, std::function<void()> changed);
    ~ListCheck();
    ListCheck(const ListCheck&) = delete;
    ListCheck& operator=(const ListCheck&) = delete;

    // Stops the files being read at their next read; those not finished end Cancelled. Returns
    // at once: the threads end on their own, ended() then holds.
    void Cancel();
    // Every entry has its outcome and every thread has done its work: the destructor's join
    // then returns at once.
    bool ended() const;

    // The entries whose state changed since the last call, with their new state, in order.
    std::vector<std::pair<std::size_t, EntryState>> TakeChanges();

    // Bytes read of all the files, and of those sizes together (known once the check has
    // looked at every entry, 0 before). Read from the window's thread while the check runs.
    std::uint64_t bytesRead() const;
    std::uint64_t bytesToRead() const { return bytesToRead_.load(); }
    // The entries being read now.
    std::vector<std::size_t> Reading() const;

    std::size_t threadCount() const { return threads_.size(); }

  private:
    struct alignas(64) Worker {
        std::atomic<std::uint64_t> bytes{0}; // of the file it reads now
        std::atomic<std::size_t> entry{kNone};
    };
    static constexpr std::size_t kNone = SIZE_MAX;

    void Run(Worker& worker);
    void SizeEntries();
    void CheckEntry(std::size_t index, Worker& worker);
    void SetState(std::size_t index, EntryState state);
    void WorkerEnded();

    std::vector<ListEntry> entries_;
    std::vector<std::uint64_t> sizes_; // from SizeEntries, before any digest
    std::function<void()> changed_;
    std::once_flag sized_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> bytesToRead_{0}, bytesOfFilesDone_{0};
    std::unique_ptr<Worker[]> workers_;
    std::size_t workerCount_;

    mutable std::mutex mutex_; // guards what follows
    std::vector<EntryState> states_;
    std::vector<std::size_t> changes_;
    std::size_t running_;

    std::vector<std::thread> threads_; // last: the threads start once everything else is ready
};

} // namespace digest
