#include "digest/list_check.hpp"

#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_exists.hpp"
#include "digest/md5.hpp"
#include "digest/md5_lanes.hpp"
#include "digest/md5_lanes_scheduler.hpp"
#include "digest/native_file.hpp"
#include "digest/read_ahead.hpp"
#include "digest/storage.hpp"
#include "digest/text_rules.hpp"
#include "digest/thread_sync.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <map>
#include <new>

namespace digest {

namespace {

// One file's bytes as the bar counts them: those read, up to the size it was given before the
// first read (0 when the bar counts files), added as they come, so that files read in lanes,
// several at once, move the bar as much as one read alone.
class ReadTally {
  public:
    ReadTally(std::uint64_t size, std::atomic<std::uint64_t>& done) : size_(size), done_(done) {}
    void Count(std::uint64_t bytesSoFar) {
        const std::uint64_t counted = std::min(bytesSoFar, size_);
        if (counted > counted_) {
            done_.fetch_add(counted - counted_, std::memory_order_relaxed);
            counted_ = counted;
        }
    }
    // The file is read to its end: all its size counts, however many bytes it had.
    void CountAll() { Count(size_); }

  private:
    std::uint64_t size_;
    std::atomic<std::uint64_t>& done_;
    std::uint64_t counted_ = 0;
};

// Tells the check how far its file is, and stops the reading once the check is cancelled.
// Called for every read: a store and a load, on the worker's own cache line.
class EntryObserver : public ReadObserver {
  public:
    EntryObserver(std::atomic<std::uint64_t>& size, std::atomic<std::uint64_t>& bytes,
                  ReadTally& tally, const std::atomic<bool>& cancelled)
        : size_(size), bytes_(bytes), tally_(tally), cancelled_(cancelled) {}
    void Opened(std::uint64_t sizeAtOpen) override {
        size_.store(sizeAtOpen, std::memory_order_relaxed);
    }
    bool Read(std::uint64_t bytesSoFar) override {
        bytes_.store(bytesSoFar, std::memory_order_relaxed);
        tally_.Count(bytesSoFar);
        return !cancelled_.load(std::memory_order_relaxed);
    }

  private:
    std::atomic<std::uint64_t>& size_;
    std::atomic<std::uint64_t>& bytes_;
    ReadTally& tally_;
    const std::atomic<bool>& cancelled_;
};

// What became of an entry whose file did not open: absent, or unreadable for the system's
// reason (only the unreadable show one).
EntryState OpenFailedState(int errorNumber) {
    if (IsMissingFileError(errorNumber))
        return {EntryOutcome::Missing, {}};
    return {EntryOutcome::Unreadable, SystemErrorText(errorNumber)};
}

// A folder fails as each system fails it (on Windows "access denied"): said as what it is.
EntryState AsWhatItIs(EntryState state, const std::u16string& path) {
    if (state.outcome == EntryOutcome::Unreadable && IsFolder(path)) {
        state.folder = true;
        state.reason.clear();
    }
    return state;
}

// What became of an entry whose open or read raised: the exception being handled.
EntryState FailedState() {
    EntryState state;
    try {
        throw;
    } catch (const Cancelled&) {
        state.outcome = EntryOutcome::Cancelled;
    } catch (const FileOpenError& error) {
        state = OpenFailedState(error.errorNumber());
    } catch (const FileError& error) {
        state.outcome = EntryOutcome::Unreadable;
        state.reason = SystemErrorText(error.errorNumber());
    } catch (const Error& error) {
        state.outcome = EntryOutcome::Unreadable;
        state.reason = error.message();
    } catch (const std::exception& error) { // out of memory, or a thread that cannot start
        state.outcome = EntryOutcome::Unreadable;
        state.reason = Utf8ToUtf16(error.what());
    }
    return state;
}

std::u16string HexOf(const Md5::Digest& digest) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text(2 * digest.size(), u'0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}

// NamedEntries, made a few thousand entries at a time from the last to the first, each lot's
// list lines freed once named and their room given back as it halves: a list of 200,000 lines
// never holds all its lines and all their names at once.
std::vector<ListEntry> NamedEntriesFreeing(const std::u16string& listPath,
                                           std::vector<ChecksumEntry> entries) {
    constexpr std::size_t kAtATime = 4096;
    std::vector<ListEntry> named(entries.size());
    std::size_t first = named.size(); // named[first...] are made
    std::vector<ChecksumEntry> lot;
    while (!entries.empty()) {
        const std::size_t from = entries.size() > kAtATime ? entries.size() - kAtATime : 0;
        lot.assign(std::make_move_iterator(entries.begin() + std::ptrdiff_t(from)),
                   std::make_move_iterator(entries.end()));
        entries.resize(from);
        if (entries.size() < entries.capacity() / 2)
            entries.shrink_to_fit();
        std::vector<ListEntry> made = NamedEntries(listPath, lot);
        for (auto entry = made.rbegin(); entry != made.rend(); ++entry)
            named[--first] = std::move(*entry);
    }
    // Room left by lines that name no file (a checksum alone).
    named.erase(named.begin(), named.begin() + std::ptrdiff_t(first));
    return named;
}

// What a lane's file is read in before the lanes hash it: a small file whole (most files of a
// folder are smaller), a larger one a piece of this size at a time. 16 lanes of it, for each of
// two threads, bound what the reads hold: 2 MiB.
constexpr std::size_t kLaneBufferBytes = 64 * 1024;

// The files asked whether they must be read one at a time: a few, from all along the list.
constexpr std::size_t kStorageSamples = 16;

// The most entries sized before the first is read, so that the bar counts bytes. Past that the
// bar counts the files, each by the share read of it: sizing 20,000 small files first would
// cost a sixth of their check.
constexpr std::size_t kMostEntriesSized = 1000;

} // namespace

// What the check's threads share with it: kept alive by each thread, so that an abandoned
// check's threads end on their own.
struct ListCheck::Shared {
    struct alignas(64) Worker {
        std::atomic<std::uint64_t> size{0};  // of the file it reads now, at its open
        std::atomic<std::uint64_t> bytes{0}; // read of it so far
        std::atomic<std::size_t> entry{kNone};
    };
    static constexpr std::size_t kNone = SIZE_MAX;

    Shared(std::u16string path, std::optional<std::vector<ListEntry>> given,
           ListCheckSettings settings)
        : listPath(std::move(path)), given(std::move(given)), settings(std::move(settings)) {}

    class LaneFeed;

    void Run(std::size_t worker);
    void CheckInLanes(Worker& worker);
    void Prepare();
    void ReadList();
    void SizeSome();
    void CheckEntry(std::size_t index, Worker& worker);
    void SetState(std::size_t index, EntryState state);
    void WorkerEnded();

    const std::u16string listPath;
    std::optional<std::vector<ListEntry>> given;
    const ListCheckSettings settings;

    // Written by Prepare before `prepared`, only read after.
    std::shared_ptr<const std::vector<ListEntry>> list;
    std::vector<std::uint64_t> sizes;
    ListProblem problem;
    std::optional<openpgp::SignatureOutcome> signature;
    std::atomic<unsigned> filesAtOnce{0};
    // The files live where reads seek: a file is read to its end before the next opens, and
    // only files read whole share the lanes.
    bool seeks = true;

    std::atomic<std::size_t> next{0}, nextToSize{0};
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> bytesToRead{0}, bytesOfFilesDone{0};
    std::atomic<std::size_t> entriesDone{0};
    std::unique_ptr<Worker[]> workers;
    std::size_t workerCount = 0;

    mutable Mutex mutex; // guards what follows
    mutable Condition preparedChanged, runningChanged;
    bool listed = false, prepared = false;
    std::size_t sizedCount = 0;
    std::uint64_t sizedBytes = 0;

    // Each entry's outcome, a byte, Waiting until the one thread that checks it writes it: the
    // threads take no lock an entry, and one held by the system never holds the others. The
    // states that say more (the system's text of an unreadable entry, a folder, the algorithm
    // that matched) under the lock: they are few.
    std::size_t count = 0;
    std::unique_ptr<std::atomic<EntryOutcome>[]> outcomes;
    std::map<std::size_t, EntryState> details;
    // The window's own: the entries whose result it took, and the first it has not.
    std::vector<bool> taken;
    std::size_t firstUntaken = 0;
    std::size_t running = 0;
};

ListCheck::ListCheck(std::vector<ListEntry> entries, ListCheckSettings settings)
    : shared_(std::make_shared<Shared>(std::u16string(), std::move(entries), settings)) {
    Start(settings.cores >= 2 && shared_->given->size() >= 2 ? 2 : 1);
}

ListCheck::ListCheck(std::u16string listPath, ListCheckSettings settings)
    : shared_(std::make_shared<Shared>(std::move(listPath), std::nullopt, settings)) {
    Start(settings.cores >= 2 ? 2 : 1);
}

void ListCheck::Start(std::size_t workers) {
    Shared& s = *shared_;
    s.workerCount = workers;
    s.workers = std::make_unique<Shared::Worker[]>(workers);
    s.running = workers;
    try {
        for (std::size_t i = 0; i < workers; ++i)
            workers_.push_back(std::make_unique<Worker>(
                [shared = shared_, i](const Worker::StopToken&) { shared->Run(i); }));
    } catch (const std::exception& error) {
        // A thread that cannot start: the first does all the work; none at all, the entries
        // are cancelled and the check ends.
        std::lock_guard lock(s.mutex);
        s.running -= workers - workers_.size();
        if (workers_.empty()) {
            s.list = std::make_shared<const std::vector<ListEntry>>(
                s.given ? std::move(*s.given) : std::vector<ListEntry>());
            if (!s.given)
                s.problem = {ListProblem::Kind::NotChecked, 0, 0, Utf8ToUtf16(error.what())};
            s.count = s.list->size();
            s.outcomes = std::make_unique<std::atomic<EntryOutcome>[]>(s.count);
            for (std::size_t i = 0; i < s.count; ++i)
                s.outcomes[i].store(EntryOutcome::Cancelled);
            s.taken.assign(s.count, false);
            s.next.store(s.count);
            s.prepared = true;
        }
    }
}

ListCheck::~ListCheck() {
    Stop();
}

void ListCheck::Cancel() {
    shared_->cancelled.store(true);
}

bool ListCheck::Stop() {
    Cancel();
    return StopAll(workers_);
}

bool ListCheck::ended() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running == 0;
}

bool ListCheck::WaitEnded(std::chrono::milliseconds limit) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->runningChanged.wait_for(lock, limit, [this] { return shared_->running == 0; });
}

std::shared_ptr<const std::vector<ListEntry>> ListCheck::entries() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->prepared ? shared_->list : nullptr;
}

ListProblem ListCheck::listProblem() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->prepared ? shared_->problem : ListProblem{};
}

std::optional<openpgp::SignatureOutcome> ListCheck::signature() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->prepared ? shared_->signature : std::nullopt;
}

unsigned ListCheck::filesAtOnce() const {
    return shared_->filesAtOnce.load();
}

std::vector<std::pair<std::size_t, EntryState>> ListCheck::TakeChanges() {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        if (!s.prepared)
            return {};
    }
    std::vector<std::pair<std::size_t, EntryState>> news;
    // Past the entries claimed, none is done; those being read are news too.
    const std::size_t end = std::min(s.next.load(), s.count);
    for (std::size_t i = s.firstUntaken; i < end; ++i) {
        if (s.taken[i])
            continue;
        const EntryOutcome outcome = s.outcomes[i].load(std::memory_order_acquire);
        if (outcome == EntryOutcome::Waiting)
            continue;
        EntryState state{outcome, {}};
        if (outcome == EntryOutcome::Unreadable || outcome == EntryOutcome::Match) {
            std::lock_guard lock(s.mutex);
            if (const auto more = s.details.find(i); more != s.details.end())
                state = more->second;
        }
        news.emplace_back(i, std::move(state));
        s.taken[i] = true;
    }
    while (s.firstUntaken < s.count && s.taken[s.firstUntaken])
        ++s.firstUntaken;
    for (const std::size_t index : Reading())
        if (!s.taken[index])
            news.emplace_back(index, EntryState{EntryOutcome::Reading, {}});
    std::sort(news.begin(), news.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return news;
}

unsigned ListCheck::permilleDone() const {
    const Shared& s = *shared_;
    std::size_t count = 0;
    {
        std::lock_guard lock(s.mutex);
        if (!s.prepared)
            return 0;
        count = s.count;
    }
    if (const std::uint64_t total = s.bytesToRead.load(); total > 0)
        return unsigned(std::min(s.bytesOfFilesDone.load(), total) * 1000 / total);
    if (count == 0)
        return 0;
    double files = double(s.entriesDone.load());
    for (std::size_t i = 0; i < s.workerCount; ++i) {
        const std::uint64_t size = s.workers[i].size.load(std::memory_order_relaxed);
        if (s.workers[i].entry.load() != Shared::kNone && size > 0)
            files += double(std::min(s.workers[i].bytes.load(std::memory_order_relaxed), size)) /
                     double(size);
    }
    return unsigned(std::min(files / double(count), 1.0) * 1000);
}

std::vector<std::size_t> ListCheck::Reading() const {
    const Shared& s = *shared_;
    std::vector<std::size_t> reading;
    for (std::size_t i = 0; i < s.workerCount; ++i)
        if (const std::size_t entry = s.workers[i].entry.load(); entry != Shared::kNone)
            reading.push_back(entry);
    std::sort(reading.begin(), reading.end());
    return reading;
}

// The first thread reads the list and decides how many files are read at once; the other
// helps it size the files meanwhile.
void ListCheck::Shared::Run(std::size_t worker) {
    if (worker == 0) {
        Prepare();
    } else {
        std::unique_lock lock(mutex);
        preparedChanged.wait(lock, [this] { return listed || prepared; });
        if (!prepared) {
            lock.unlock();
            SizeSome();
            lock.lock();
            preparedChanged.wait(lock, [this] { return prepared; });
        }
    }
    if (worker < filesAtOnce.load()) {
        CheckInLanes(workers[worker]);
        // What is left once the check is cancelled.
        for (;;) {
            const std::size_t index = next.fetch_add(1);
            if (index >= list->size())
                break;
            if (cancelled.load())
                SetState(index, {EntryOutcome::Cancelled, {}});
            else
                CheckEntry(index, workers[worker]);
        }
    }
    WorkerEnded();
}

void ListCheck::Shared::Prepare() {
    try {
        if (given)
            list = std::make_shared<const std::vector<ListEntry>>(std::move(*given));
        else
            ReadList();
        // Sized only when the bar counts bytes.
        sizes.assign(list->size() <= kMostEntriesSized ? list->size() : 0, 0);
        outcomes = std::make_unique<std::atomic<EntryOutcome>[]>(list->size()); // Waiting
        taken.assign(list->size(), false);
        count = list->size();
    } catch (const std::bad_alloc&) {
        list = std::make_shared<const std::vector<ListEntry>>();
        sizes.clear();
        outcomes.reset();
        count = 0;
        taken.clear();
        problem = {ListProblem::Kind::TooLarge, 0, kMaxStreamedListBytes, {}};
    }
    {
        std::lock_guard lock(mutex);
        listed = true;
    }
    preparedChanged.notify_all();
    SizeSome();
    {
        std::unique_lock lock(mutex);
        preparedChanged.wait(lock, [this] { return sizedCount == list->size(); });
        bytesToRead.store(sizedBytes);
    }
    // Asked even of one core: the lanes would read several large files at once.
    if (settings.oneAtATime) {
        seeks = *settings.oneAtATime;
    } else if (list->size() >= 2) {
        std::vector<std::u16string> samples;
        const std::size_t step = std::max<std::size_t>(1, list->size() / kStorageSamples);
        for (std::size_t i = 0; i < list->size() && samples.size() < kStorageSamples; i += step)
            samples.push_back((*list)[i].path);
        seeks = MustReadOneAtATime(samples);
    }
    const bool oneAtATime = seeks || settings.cores < 2 || workerCount < 2 || list->size() < 2;
    filesAtOnce.store(oneAtATime ? 1 : 2);
    {
        std::lock_guard lock(mutex);
        prepared = true;
    }
    preparedChanged.notify_all();
}

void ListCheck::Shared::ReadList() {
    ListReading reading = digest::ReadList(listPath, kMaxStreamedListBytes);
    switch (reading.verdict) {
    case ListVerdict::List:
        signature = std::move(reading.signature);
        list = std::make_shared<const std::vector<ListEntry>>(
            NamedEntriesFreeing(listPath, std::move(reading.entries)));
        return;
    case ListVerdict::Broken:
        problem = {ListProblem::Kind::Broken, reading.line, 0, {}};
        break;
    case ListVerdict::TooLarge:
        problem = {ListProblem::Kind::TooLarge, 0, kMaxStreamedListBytes, {}};
        break;
    case ListVerdict::NotList:
    case ListVerdict::Unfinished:
        problem = {ListProblem::Kind::Unreadable, 0, 0, {}};
        break;
    }
    list = std::make_shared<const std::vector<ListEntry>>();
}

// Every size is known before the first digest, so that the share read means the same all
// along. Both threads size the files, a few hundred at a time, whichever comes first.
void ListCheck::Shared::SizeSome() {
    constexpr std::size_t kAtATime = 256;
    const std::size_t count = list->size();
    for (;;) {
        const std::size_t first = nextToSize.fetch_add(kAtATime);
        if (first >= count)
            return;
        const std::size_t end = std::min(count, first + kAtATime);
        std::uint64_t bytes = 0;
        for (std::size_t i = first; i < end && count <= kMostEntriesSized && !cancelled.load();
             ++i) {
            sizes[i] = RegularFileSizeNow((*list)[i].path);
            bytes += sizes[i];
        }
        bool all = false;
        {
            std::lock_guard lock(mutex);
            sizedCount += end - first;
            sizedBytes += bytes;
            all = sizedCount == count;
        }
        if (all)
            preparedChanged.notify_all();
    }
}

void ListCheck::Shared::CheckEntry(std::size_t index, Worker& worker) {
    const ListEntry& entry = (*list)[index];
    worker.size.store(0);
    worker.bytes.store(0);
    worker.entry.store(index);
    ReadTally tally(sizes.empty() ? 0 : sizes[index], bytesOfFilesDone);
    EntryState state;
    try {
        EntryObserver observer(worker.size, worker.bytes, tally, cancelled);
        // Both cores hash already: the reads stay on the thread that hashes them.
        if (entry.Candidates().size() > 1) {
            // 128 digits without a tag: SHA-512 and BLAKE2b-512 from one read.
            const ChecksumMatch match = MatchChecksum(entry.path, entry.checksum,
                                                      entry.Candidates(), &observer,
                                                      ReadThread::Caller);
            state.outcome = match.matched ? EntryOutcome::Match : EntryOutcome::Mismatch;
            state.matchedBy = match.matched;
        } else {
            const std::u16string fileDigest =
                FileDigest(entry.path, entry.algorithm, &observer, ReadThread::Caller);
            state.outcome = SameTextNoCase(fileDigest, entry.checksum) ? EntryOutcome::Match
                                                                       : EntryOutcome::Mismatch;
        }
    } catch (...) {
        state = FailedState();
    }
    state = AsWhatItIs(std::move(state), entry.path);
    // Counted as done only once it is no longer counted as read: the share never overshoots. A
    // cancelled file counts what was read of it, so that a cancelled check says how far it went.
    worker.entry.store(kNone);
    if (state.outcome != EntryOutcome::Cancelled)
        tally.CountAll();
    SetState(index, std::move(state));
}

// The lanes' source for one reading thread: it claims the next entries of the list, opens each
// MD5 entry's file as a single check does and reads it, 4096 bytes a read, into a buffer of its
// lane; the lanes hash it there. A small file is read whole before its lane starts; a larger one
// a buffer at a time, as its lane asks. The reads stay on the thread that hashes them: with two
// threads on two cores, a third thread a file would only take turns with them, and handing each
// small file over would cost a wake-up as long as its hashing. Entries of other algorithms are
// checked on the way, as before the lanes.
class ListCheck::Shared::LaneFeed final : public Md5LaneSource {
  public:
    LaneFeed(Shared& shared, Worker& worker, const Md5LaneKernel& kernel)
        : s_(shared), worker_(worker), slots_(kernel.lanes) {}

    // Work that must wait until the lanes are empty: an entry of another algorithm, or a large
    // file to be hashed alone, claimed while small files were still in lanes. Those small files
    // are finished first, so that their results never wait for a large file's end.
    bool HasWaitingWork() const { return waitingCheck_ || waitingAlone_; }

    std::optional<std::uint64_t> NextMessage() override {
        for (;;) {
            if (s_.cancelled.load())
                return std::nullopt;
            if (waitingAlone_) {
                Slot& slot = slots_[*waitingAlone_];
                waitingAlone_.reset();
                try {
                    HashAlone(slot);
                } catch (...) {
                    Retire(slot, FailedState());
                }
                continue;
            }
            std::size_t index = 0;
            if (waitingCheck_) {
                index = *waitingCheck_;
                waitingCheck_.reset();
            } else {
                index = s_.next.fetch_add(1);
            }
            if (index >= s_.list->size())
                return std::nullopt;
            const ListEntry& entry = (*s_.list)[index];
            if (entry.algorithm != Algorithm::Md5) {
                if (AnyBusy()) {
                    waitingCheck_ = index;
                    return std::nullopt;
                }
                s_.CheckEntry(index, worker_);
                continue;
            }
            const std::size_t id = FreeSlot();
            Slot& slot = slots_[id];
            slot.Take(index, s_.sizes.empty() ? 0 : s_.sizes[index], s_.bytesOfFilesDone);
            try {
                worker_.size.store(0);
                worker_.bytes.store(0);
                worker_.entry.store(index);
                NativeFile file = NativeFile::TryOpenForDigest(entry.path);
                if (!file.isOpen()) {
                    Retire(slot, OpenFailedState(file.openError()));
                    continue;
                }
                slot.file.emplace(std::move(file));
                worker_.size.store(slot.file->sizeAtOpen());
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
                Retire(slot, FailedState());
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
            slot.failure = FailedState();
            return {Md5Piece::Kind::Failed};
        }
        return {Md5Piece::Kind::Bytes, slot.buffer.get(), slot.filled};
    }

    void Digested(std::uint64_t id, const Md5::Digest& digest) override {
        Slot& slot = slots_[id];
        Retire(slot, Compared(slot, digest));
    }

    void Failed(std::uint64_t id) override {
        Slot& slot = slots_[id];
        Retire(slot, std::move(slot.failure));
    }

    // After a stop: the files still in lanes end cancelled, with what was read of them.
    void CancelTheRest() {
        for (Slot& slot : slots_)
            if (slot.busy)
                Retire(slot, {EntryOutcome::Cancelled, {}});
        if (waitingCheck_ && *waitingCheck_ < s_.list->size())
            s_.SetState(*waitingCheck_, {EntryOutcome::Cancelled, {}});
        waitingCheck_.reset();
        waitingAlone_.reset();
    }

  private:
    struct Slot {
        std::size_t entry = kNone;
        bool busy = false, given = false, atEnd = false, done = false;
        std::optional<NativeFile> file;
        std::unique_ptr<unsigned char[]> buffer;
        std::size_t filled = 0;
        std::uint64_t read = 0;
        std::optional<ReadTally> tally;
        EntryState failure;

        void Take(std::size_t index, std::uint64_t size, std::atomic<std::uint64_t>& counted) {
            entry = index;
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
    // seeks and enough entries are left to keep the lanes full while it is hashed; else it is
    // read and hashed alone, to its end, before the next file opens: a lane left alone runs at
    // a share of the kernel's speed, below the scalar block's (the last large files of a list,
    // or a list of a few large files).
    bool LargeInLanes() const {
        if (s_.seeks || slots_.size() < 2)
            return false;
        const std::size_t claimed = std::min(s_.next.load(), s_.list->size());
        return s_.list->size() - claimed >= slots_.size();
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
        worker_.entry.store(slot.entry);
        worker_.size.store(slot.file->sizeAtOpen(), std::memory_order_relaxed);
        slot.filled = 0;
        while (slot.filled < kLaneBufferBytes) {
            const std::size_t got =
                slot.file->ReadForDigest(slot.buffer.get() + slot.filled,
                                         std::min(kReadSize, kLaneBufferBytes - slot.filled));
            // After every read, the last one too: a read held while the check was cancelled
            // ends its file cancelled.
            if (s_.cancelled.load(std::memory_order_relaxed))
                throw Cancelled();
            if (got == 0) {
                slot.atEnd = true;
                break;
            }
            slot.filled += got;
            slot.read += got;
            worker_.bytes.store(slot.read, std::memory_order_relaxed);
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
            worker_.entry.store(kNone);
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
        Retire(slot, Compared(slot, md5.Final()));
    }

    EntryState Compared(const Slot& slot, const Md5::Digest& digest) const {
        const bool same = SameTextNoCase(HexOf(digest), (*s_.list)[slot.entry].checksum);
        return {same ? EntryOutcome::Match : EntryOutcome::Mismatch, {}};
    }

    void Retire(Slot& slot, EntryState state) {
        if (worker_.entry.load() == slot.entry)
            worker_.entry.store(kNone);
        slot.file.reset();
        if (state.outcome != EntryOutcome::Cancelled)
            slot.tally->CountAll();
        slot.busy = false;
        slot.done = true;
        s_.SetState(slot.entry, AsWhatItIs(std::move(state), (*s_.list)[slot.entry].path));
    }

    Shared& s_;
    Worker& worker_;
    std::vector<Slot> slots_;
    std::optional<std::size_t> waitingCheck_; // an entry of another algorithm
    std::optional<std::size_t> waitingAlone_; // a slot opened, to be hashed alone
};

// MD5 entries go through the lanes, the others are checked one by one on the way; returns once
// every entry is claimed and checked, or once the check is cancelled.
void ListCheck::Shared::CheckInLanes(Worker& worker) {
    const Md5LaneKernel& kernel = ChosenMd5Kernel();
    LaneFeed feed(*this, worker, kernel);
    do {
        if (!Md5InLanes(feed, kernel, cancelled)) {
            feed.CancelTheRest();
            return;
        }
    } while (feed.HasWaitingWork());
}

void ListCheck::Shared::SetState(std::size_t index, EntryState state) {
    const bool read = state.outcome != EntryOutcome::Cancelled;
    const EntryOutcome outcome = state.outcome;
    if (!state.reason.empty() || state.folder || state.matchedBy) {
        std::lock_guard lock(mutex);
        details[index] = std::move(state);
    }
    outcomes[index].store(outcome, std::memory_order_release);
    if (read)
        entriesDone.fetch_add(1);
}

void ListCheck::Shared::WorkerEnded() {
    {
        std::lock_guard lock(mutex);
        --running;
    }
    runningChanged.notify_all();
}

} // namespace digest
