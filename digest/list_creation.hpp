#pragma once

#include "digest/worker.hpp"

#include "digest/algorithm.hpp"
#include "digest/atomic_file.hpp"
#include "digest/list_walk.hpp"
#include "digest/list_writer.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace digest {

struct CreationSettings {
    Algorithm algorithm = Algorithm::Sha256;
    unsigned cores = 1; // the usable cores (UsableCores() unless a test says otherwise)
    // One file at a time (true) or two (false); asked of the system (MustReadOneAtATime) when
    // nothing is said.
    std::optional<bool> oneAtATime;
};

// Where the digest of one file of a new list stands.
enum class CreationOutcome { Waiting, Reading, Done, Unreadable, Cancelled };

struct CreationState {
    CreationOutcome outcome = CreationOutcome::Waiting;
    std::u16string reason; // Unreadable: the system's text
};

// How saving the list ended, or what must be confirmed first.
enum class SaveOutcome {
    Saved,
    Empty,             // no file was digested: there is no list to write
    NotEnded,          // the digests are not all made (or were cancelled): nothing is written
    AskWithoutUnreadable, // some files could not be read: confirm writing the list without them
    AskReplace,        // a file of that name is there: confirm replacing it
    Refused,           // the folder may not be written
    Full,              // no room left on the disk
    Failed,            // another error of the system
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    int error = 0; // Refused, Full, Failed: the system's error code
};

// What the user has confirmed already.
struct SaveConfirmations {
    bool withoutUnreadable = false;
    bool replace = false;
};

// The making of a new checksum list, on threads of its own: the files given are walked (see
// WalkForList), then digested by two reading threads when two cores are usable, one with a
// single core or when the files live on a disk that seeks (as a list's check reads them). For
// MD5 each reading thread hashes eight or sixteen files at once in the MD5 lanes
// (md5_lane_feed.hpp). A file that cannot be read does not stop the others; it is named, and the
// list is written only when the caller confirms writing it without. Nothing is written unless
// Save is called once every file has been digested: a cancelled creation writes nothing. Starts
// at once; its news are asked for (TakeChanges, bytesDone, Reading), never pushed. The
// destructor stops it as Stop does.
class ListCreation {
  public:
    ListCreation(WalkRequest walk, CreationSettings settings);
    ~ListCreation();
    ListCreation(const ListCreation&) = delete;
    ListCreation& operator=(const ListCreation&) = delete;

    // Stops the files being read at their next read; those not finished end Cancelled. Returns
    // at once.
    void Cancel();
    // Cancels, and ends its threads as every worker ends (digest::Worker): joined, or let go while
    // the system holds a read. Whether every thread had ended.
    bool Stop();
    bool cancelled() const;
    // Every file has its outcome and every thread has done its work.
    bool ended() const;
    bool WaitEnded(std::chrono::milliseconds limit) const;

    // The files, once walked (nothing before), in the list's order; and what the walk left out.
    std::shared_ptr<const Walk> walk() const;

    // The files whose state changed since the last call, with their new state, in order: those
    // ended since, and those being read. From one thread only, the window's.
    std::vector<std::pair<std::size_t, CreationState>> TakeChanges();
    // The files being read now.
    std::vector<std::size_t> Reading() const;

    // Bytes digested so far, of all the files' bytes as the walk sized them.
    std::uint64_t bytesDone() const;
    std::uint64_t bytesTotal() const;
    // How many files are read at once, once decided (0 before).
    unsigned filesAtOnce() const;

    // Once ended: the files digested, and those that could not be read.
    std::size_t doneCount() const;
    std::size_t unreadableCount() const;

    // Once ended and not cancelled: the list's text, a line for each file digested, in the
    // list's order. Empty before.
    std::string ListText(ListForm form) const;
    // Writes the list (see WriteFileAtomically), unless something must be confirmed first.
    SaveResult Save(const std::u16string& listPath, ListForm form,
                    SaveConfirmations confirmed) const;

  private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::vector<std::unique_ptr<digest::Worker>> workers_;
};

} // namespace digest
