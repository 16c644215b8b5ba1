#include "digest/list_check.hpp"

#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_exists.hpp"
#include "digest/md5_lane_feed.hpp"
#include "digest/native_file.hpp"
#include "digest/storage.hpp"
#include "digest/text_rules.hpp"
#include "digest/thread_sync.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <map>
#include <new>

namespace digest {

namespace {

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

// What became of an entry whose file gave no digest.
EntryState StateOf(const ReadFailure& failure) {
    switch (failure.kind) {
    case ReadFailure::Kind::Cancelled:
        return {EntryOutcome::Cancelled, {}};
    case ReadFailure::Kind::OpenFailed:
        return OpenFailedState(failure.error);
    case ReadFailure::Kind::ReadFailed:
        break;
    }
    return {EntryOutcome::Unreadable, failure.reason};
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

// The most entries sized before the first is read, so that the bar counts bytes. Past that the
// bar counts the files, each by the share read of it: sizing 20,000 small files first would
// cost a sixth of their check.
constexpr std::size_t kMostEntriesSized = 1000;

} // namespace

// What the check's threads share with it: kept alive by each thread, so that an abandoned
// check's threads end on their own.
struct ListCheck::Shared {
    static constexpr std::size_t kNone = ReadingNow::kNone;

    Shared(std::u16string path, std::optional<std::vector<ListEntry>> given,
           ListCheckSettings settings)
        : listPath(std::move(path)), given(std::move(given)), settings(std::move(settings)) {}

    class Entries;

    void Run(std::size_t worker);
    void Prepare();
    void ReadList();
    void SizeSome();
    void CheckEntry(std::size_t index, ReadingNow& worker);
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
    // The files live where reads seek: only files read whole share the lanes.
    bool seeks = true;

    std::atomic<std::size_t> next{0}, nextToSize{0};
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> bytesToRead{0}, bytesOfFilesDone{0};
    std::atomic<std::size_t> entriesDone{0};
    std::unique_ptr<ReadingNow[]> workers;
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

// The entries as the lanes of one reading thread take them: MD5 entries go through the lanes,
// the others are checked one by one on the way, as before the lanes.
class ListCheck::Shared::Entries final : public LaneItems {
  public:
    Entries(Shared& shared, ReadingNow& worker)
        : LaneItems(shared.next, shared.list->size()), s_(shared), worker_(worker) {}

    bool InLanes(std::size_t item) const override {
        return (*s_.list)[item].algorithm == Algorithm::Md5;
    }
    void DigestAlone(std::size_t item) override { s_.CheckEntry(item, worker_); }
    const std::u16string& PathOf(std::size_t item) const override { return (*s_.list)[item].path; }
    std::uint64_t CountedSize(std::size_t item) const override {
        return s_.sizes.empty() ? 0 : s_.sizes[item];
    }
    void Digested(std::size_t item, const std::u16string& digest) override {
        const bool same = SameTextNoCase(digest, (*s_.list)[item].checksum);
        s_.SetState(item, {same ? EntryOutcome::Match : EntryOutcome::Mismatch, {}});
    }
    void Failed(std::size_t item, ReadFailure failure) override {
        s_.SetState(item, AsWhatItIs(StateOf(failure), (*s_.list)[item].path));
    }

  private:
    Shared& s_;
    ReadingNow& worker_;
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
    s.workers = std::make_unique<ReadingNow[]>(workers);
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
        if (s.workers[i].item.load() != Shared::kNone && size > 0)
            files += double(std::min(s.workers[i].bytes.load(std::memory_order_relaxed), size)) /
                     double(size);
    }
    return unsigned(std::min(files / double(count), 1.0) * 1000);
}

std::vector<std::size_t> ListCheck::Reading() const {
    const Shared& s = *shared_;
    std::vector<std::size_t> reading;
    for (std::size_t i = 0; i < s.workerCount; ++i)
        if (const std::size_t entry = s.workers[i].item.load(); entry != Shared::kNone)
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
        Entries entries(*this, workers[worker]);
        DigestInLanes(entries, workers[worker], bytesOfFilesDone, cancelled, seeks);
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
    const ListReads reads = PlanListReads(
        list->size(), [this](std::size_t i) { return (*list)[i].path; }, workerCount,
        settings.oneAtATime);
    seeks = reads.seeks;
    filesAtOnce.store(reads.filesAtOnce);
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

void ListCheck::Shared::CheckEntry(std::size_t index, ReadingNow& worker) {
    const ListEntry& entry = (*list)[index];
    worker.size.store(0);
    worker.bytes.store(0);
    worker.item.store(index);
    ReadTally tally(sizes.empty() ? 0 : sizes[index], bytesOfFilesDone);
    EntryState state;
    try {
        ReadingObserver observer(worker, tally, cancelled);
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
        state = StateOf(CurrentReadFailure());
    }
    state = AsWhatItIs(std::move(state), entry.path);
    // Counted as done only once it is no longer counted as read: the share never overshoots. A
    // cancelled file counts what was read of it, so that a cancelled check says how far it went.
    worker.item.store(kNone);
    if (state.outcome != EntryOutcome::Cancelled)
        tally.CountAll();
    SetState(index, std::move(state));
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
