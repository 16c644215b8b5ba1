#pragma once

#include "digest/checksum_files.hpp"
#include "digest/entry_state.hpp"
#include "digest/worker.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace digest {

// How many files a list's check reads at once.
struct ListCheckSettings {
    unsigned cores = 1; // the usable cores (UsableCores() unless a test says otherwise)
    // One file at a time (true) or as many as the cores allow (false); asked of the system
    // (MustReadOneAtATime) when nothing is said.
    std::optional<bool> oneAtATime;
};

// Why a list was not checked after all, told by the window in its own words.
struct ListProblem {
    enum class Kind {
        None,
        Broken,     // entries, then a line that is no list line: `line`
        TooLarge,   // longer than `maxBytes`
        Unreadable, // its reading failed before the end
        NotChecked, // no thread could start: `reason`, the system's text
    };
    Kind kind = Kind::None;
    std::uint64_t line = 0;
    std::uint64_t maxBytes = 0;
    std::u16string reason;
};

// The check of every entry of a checksum list, on threads of its own: two reading threads when
// two cores are usable, one with a single core or when the files live on a disk that seeks. The
// MD5 entries go through the MD5 lanes (md5_lanes_scheduler.hpp), eight or sixteen files hashed
// at once, each reading thread feeding its own: a small file is read whole into its lane's
// buffer, a larger one a buffer at a time, or alone to its end where reads seek. The files are
// opened as a single check opens them and read 4096 bytes a read; the entries of other
// algorithms are each digested by FileDigest, so every rule of a single check holds. A missing
// or unreadable entry does not stop the others. Starts at once; its news are asked for
// (TakeChanges, permilleDone, Reading), never pushed. The destructor stops what is left as Stop
// does.
class ListCheck {
  public:
    ListCheck(std::vector<ListEntry> entries, ListCheckSettings settings);
    // The list is read first, streamed, on the check's first thread, however long it is (up to
    // kMaxStreamedListBytes): the caller's thread reads nothing of it.
    ListCheck(std::u16string listPath, ListCheckSettings settings);
    ~ListCheck();
    ListCheck(const ListCheck&) = delete;
    ListCheck& operator=(const ListCheck&) = delete;

    // Stops the files being read at their next read; those not finished end Cancelled. Returns
    // at once: the threads end on their own, ended() then holds.
    void Cancel();
    // Cancels, and ends its threads as every worker ends: each joined within Worker::kStopGrace,
    // or let go while the system holds its read (a stalled network share), to end when that
    // read returns. Whether every thread had ended: if not, the entries they held stay unended.
    bool Stop();
    // Every entry has its outcome and every thread has done its work: the destructor's join
    // then returns at once.
    bool ended() const;
    // Waits at most `limit` for ended(); whether it holds.
    bool WaitEnded(std::chrono::milliseconds limit) const;

    // The entries, once the list is read (at once when they were given), in the list's order;
    // nothing before, and nothing when the list is no list after all.
    std::shared_ptr<const std::vector<ListEntry>> entries() const;
    // Why the list was not checked, once it turned out broken or too large.
    ListProblem listProblem() const;
    // The outcome of the signature of a list the check read, once its entries are known;
    // nothing when it has none, or when the entries were given.
    std::optional<openpgp::SignatureOutcome> signature() const;

    // The entries whose state changed since the last call, with their new state, in order:
    // those ended since, and those being read. From one thread only, the window's.
    std::vector<std::pair<std::size_t, EntryState>> TakeChanges();

    // How far the check is, in thousandths: of all the files' bytes, sized before the first is
    // read, for a list of at most a thousand entries; of the files, each counted by the share
    // read of it, for a longer one, or when the files hold no bytes. Read from the window's
    // thread while the check runs.
    unsigned permilleDone() const;
    // The entries being read now.
    std::vector<std::size_t> Reading() const;

    // How many files are read at once, once decided (0 before).
    unsigned filesAtOnce() const;

  private:
    struct Shared;
    void Start(std::size_t workers);

    std::shared_ptr<Shared> shared_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

} // namespace digest
