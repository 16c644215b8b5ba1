#include "digest/list_creation.hpp"

#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/md5_lane_feed.hpp"
#include "digest/native_file.hpp"
#include "digest/storage.hpp"
#include "digest/thread_sync.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <new>

namespace digest {

namespace {

// Read by a thread of their own while one file at a time is hashed and a core is free: past
// this size the overlap of reads and hashing outweighs the thread's start.
constexpr std::uint64_t kReadAheadFrom = 1024 * 1024;

std::string Ascii(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// What became of a file that gave no digest: a file the walk found and that can no longer be
// opened is unreadable too, for the system's reason.
CreationState StateOf(const ReadFailure& failure) {
    switch (failure.kind) {
    case ReadFailure::Kind::Cancelled:
        return {CreationOutcome::Cancelled, {}};
    case ReadFailure::Kind::OpenFailed:
        return {CreationOutcome::Unreadable, SystemErrorText(failure.error)};
    case ReadFailure::Kind::ReadFailed:
        break;
    }
    return {CreationOutcome::Unreadable, failure.reason};
}

} // namespace

struct ListCreation::Shared {
    static constexpr std::size_t kNone = ReadingNow::kNone;

    Shared(WalkRequest request, CreationSettings settings)
        : request(std::move(request)), settings(settings) {}

    class Files;

    void Run(std::size_t worker);
    void Prepare();
    // Whether the file's reads run on a thread of their own.
    bool ReadsAhead(std::size_t index, bool coreFree) const;
    void DigestFile(std::size_t index, ReadingNow& worker, bool coreFree);
    void SetState(std::size_t index, CreationState state);
    void WorkerEnded();

    WalkRequest request;
    const CreationSettings settings;

    // Written by Prepare before `walked`, only read after.
    std::shared_ptr<const Walk> walk;
    std::vector<std::string> digests;
    std::atomic<unsigned> filesAtOnce{0};
    // The files live where reads seek: only files read whole share the MD5 lanes.
    bool seeks = true;
    std::uint64_t totalBytes = 0;
    std::size_t walkUnreadable = 0;

    std::atomic<std::size_t> next{0};
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> bytesOfFilesDone{0};
    std::unique_ptr<ReadingNow[]> workers;
    std::size_t workerCount = 0;

    mutable Mutex mutex; // guards what follows
    mutable Condition walkedChanged, runningChanged;
    bool walked = false;
    std::size_t running = 0;

    // Each file's state, written by the one thread that digests it, then marked done.
    std::vector<CreationState> states;
    std::unique_ptr<std::atomic<bool>[]> done;
    // The window's own: the files whose state it took, and the first it has not.
    std::vector<bool> taken;
    std::size_t firstUntaken = 0;
};

// The walked files as one reading thread takes them. With MD5 they go through the lanes, but
// for a large file whose reads run ahead on a thread of their own; with the other algorithms
// each is digested alone.
class ListCreation::Shared::Files final : public LaneItems {
  public:
    Files(Shared& shared, ReadingNow& worker, bool coreFree)
        : LaneItems(shared.next, shared.walk->files.size()), s_(shared), worker_(worker),
          coreFree_(coreFree) {}

    bool InLanes(std::size_t item) const override { return !s_.ReadsAhead(item, coreFree_); }
    void DigestAlone(std::size_t item) override { s_.DigestFile(item, worker_, coreFree_); }
    const std::u16string& PathOf(std::size_t item) const override {
        return s_.walk->files[item].path;
    }
    std::uint64_t CountedSize(std::size_t item) const override { return s_.walk->files[item].size; }
    void Digested(std::size_t item, const std::u16string& digest) override {
        s_.digests[item] = Ascii(digest);
        s_.SetState(item, {CreationOutcome::Done, {}});
    }
    void Failed(std::size_t item, ReadFailure failure) override {
        s_.SetState(item, StateOf(failure));
    }

  private:
    Shared& s_;
    ReadingNow& worker_;
    const bool coreFree_;
};

ListCreation::ListCreation(WalkRequest walk, CreationSettings settings)
    : shared_(std::make_shared<Shared>(std::move(walk), settings)) {
    Shared& s = *shared_;
    const std::size_t workers = settings.cores >= 2 ? 2 : 1;
    s.workerCount = workers;
    s.workers = std::make_unique<ReadingNow[]>(workers);
    s.running = workers;
    try {
        for (std::size_t i = 0; i < workers; ++i)
            workers_.push_back(std::make_unique<digest::Worker>(
                [shared = shared_, i](const digest::Worker::StopToken&) { shared->Run(i); }));
    } catch (const std::exception&) {
        // A thread that cannot start: the first does all the work; none at all, nothing is
        // walked and the creation ends cancelled.
        std::lock_guard lock(s.mutex);
        s.running -= workers - workers_.size();
        if (workers_.empty()) {
            s.cancelled.store(true);
            s.walk = std::make_shared<const Walk>();
            s.walked = true;
        }
    }
}

ListCreation::~ListCreation() {
    Stop();
}

void ListCreation::Cancel() {
    shared_->cancelled.store(true);
}

bool ListCreation::Stop() {
    Cancel();
    return StopAll(workers_);
}

bool ListCreation::cancelled() const {
    return shared_->cancelled.load();
}

bool ListCreation::ended() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running == 0;
}

bool ListCreation::WaitEnded(std::chrono::milliseconds limit) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->runningChanged.wait_for(lock, limit, [this] { return shared_->running == 0; });
}

std::shared_ptr<const Walk> ListCreation::walk() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->walked ? shared_->walk : nullptr;
}

unsigned ListCreation::filesAtOnce() const {
    return shared_->filesAtOnce.load();
}

std::vector<std::pair<std::size_t, CreationState>> ListCreation::TakeChanges() {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        if (!s.walked)
            return {};
    }
    std::vector<std::pair<std::size_t, CreationState>> news;
    const std::size_t end = std::min(s.next.load(), s.states.size());
    for (std::size_t i = s.firstUntaken; i < end; ++i) {
        if (s.taken[i] || !s.done[i].load(std::memory_order_acquire))
            continue;
        news.emplace_back(i, s.states[i]);
        s.taken[i] = true;
    }
    while (s.firstUntaken < s.states.size() && s.taken[s.firstUntaken])
        ++s.firstUntaken;
    for (const std::size_t index : Reading())
        if (!s.taken[index])
            news.emplace_back(index, CreationState{CreationOutcome::Reading, {}});
    std::sort(news.begin(), news.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return news;
}

std::vector<std::size_t> ListCreation::Reading() const {
    const Shared& s = *shared_;
    std::vector<std::size_t> reading;
    for (std::size_t i = 0; i < s.workerCount; ++i)
        if (const std::size_t file = s.workers[i].item.load(); file != Shared::kNone)
            reading.push_back(file);
    std::sort(reading.begin(), reading.end());
    return reading;
}

std::uint64_t ListCreation::bytesTotal() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->walked ? shared_->totalBytes : 0;
}

std::uint64_t ListCreation::bytesDone() const {
    if (!walk())
        return 0;
    return std::min(shared_->bytesOfFilesDone.load(), shared_->totalBytes);
}

std::size_t ListCreation::doneCount() const {
    if (!ended())
        return 0;
    return std::size_t(std::count_if(shared_->states.begin(), shared_->states.end(),
                                     [](const CreationState& state) {
                                         return state.outcome == CreationOutcome::Done;
                                     }));
}

std::size_t ListCreation::unreadableCount() const {
    if (!ended())
        return 0;
    return shared_->walkUnreadable +
           std::size_t(std::count_if(shared_->states.begin(), shared_->states.end(),
                                     [](const CreationState& state) {
                                         return state.outcome == CreationOutcome::Unreadable;
                                     }));
}

std::string ListCreation::ListText(ListForm form) const {
    const Shared& s = *shared_;
    if (!ended() || cancelled())
        return {};
    std::string text;
    for (std::size_t i = 0; i < s.states.size(); ++i)
        if (s.states[i].outcome == CreationOutcome::Done)
            text += ListLine(s.settings.algorithm, form, s.walk->files[i].name, s.digests[i]);
    return text;
}

SaveResult ListCreation::Save(const std::u16string& listPath, ListForm form,
                              SaveConfirmations confirmed) const {
    if (!ended() || cancelled())
        return {SaveOutcome::NotEnded, 0};
    if (doneCount() == 0)
        return {SaveOutcome::Empty, 0};
    if (unreadableCount() > 0 && !confirmed.withoutUnreadable)
        return {SaveOutcome::AskWithoutUnreadable, 0};
    if (PathTaken(listPath) && !confirmed.replace)
        return {SaveOutcome::AskReplace, 0};
    std::string text;
    try {
        text = ListText(form);
    } catch (const std::bad_alloc&) {
        return {SaveOutcome::Failed, 0};
    }
    const WriteResult written = WriteFileAtomically(listPath, text);
    switch (written.outcome) {
    case WriteOutcome::Written:
        return {SaveOutcome::Saved, 0};
    case WriteOutcome::Refused:
        return {SaveOutcome::Refused, written.error};
    case WriteOutcome::Full:
        return {SaveOutcome::Full, written.error};
    case WriteOutcome::Failed:
        break;
    }
    return {SaveOutcome::Failed, written.error};
}

// The first thread walks the files and decides how many are read at once; the other waits.
void ListCreation::Shared::Run(std::size_t worker) {
    if (worker == 0) {
        Prepare();
    } else {
        std::unique_lock lock(mutex);
        walkedChanged.wait(lock, [this] { return walked; });
    }
    if (worker < filesAtOnce.load()) {
        // Reads ahead only where a core would otherwise wait on them.
        const bool coreFree = filesAtOnce.load() == 1 && settings.cores >= 2;
        Files files(*this, workers[worker], coreFree);
        if (settings.algorithm == Algorithm::Md5)
            DigestInLanes(files, workers[worker], bytesOfFilesDone, cancelled, seeks);
        else
            DigestEachAlone(files, cancelled);
    }
    WorkerEnded();
}

void ListCreation::Shared::Prepare() {
    std::shared_ptr<Walk> walked_;
    try {
        request.stop = &cancelled;
        walked_ = std::make_shared<Walk>(WalkForList(request));
        digests.resize(walked_->files.size());
        states.assign(walked_->files.size(), CreationState{});
        done = std::make_unique<std::atomic<bool>[]>(walked_->files.size());
        taken.assign(walked_->files.size(), false);
    } catch (const std::bad_alloc&) {
        walked_ = std::make_shared<Walk>();
        digests.clear();
        states.clear();
        done.reset();
        taken.clear();
        cancelled.store(true);
    }
    for (const WalkedFile& file : walked_->files)
        totalBytes += file.size;
    walkUnreadable = std::size_t(std::count_if(
        walked_->leftOut.begin(), walked_->leftOut.end(),
        [](const LeftOut& left) { return left.reason == LeftOutReason::Unreadable; }));
    walk = std::move(walked_);

    // Two at once unless the storage seeks, as a list's check decides; asked even of one core
    // for MD5, whose lanes would read several large files at once.
    if (workerCount >= 2 || settings.algorithm == Algorithm::Md5) {
        const ListReads reads = PlanListReads(
            walk->files.size(), [this](std::size_t i) { return walk->files[i].path; }, workerCount,
            settings.oneAtATime);
        seeks = reads.seeks;
        filesAtOnce.store(reads.filesAtOnce);
    } else {
        filesAtOnce.store(1);
    }
    {
        std::lock_guard lock(mutex);
        walked = true;
    }
    walkedChanged.notify_all();
}

bool ListCreation::Shared::ReadsAhead(std::size_t index, bool coreFree) const {
    return coreFree && walk->files[index].size >= kReadAheadFrom;
}

void ListCreation::Shared::DigestFile(std::size_t index, ReadingNow& worker, bool coreFree) {
    const WalkedFile& file = walk->files[index];
    worker.size.store(0);
    worker.bytes.store(0);
    worker.item.store(index);
    ReadTally tally(file.size, bytesOfFilesDone);
    CreationState state;
    try {
        ReadingObserver observer(worker, tally, cancelled);
        const ReadThread reads =
            ReadsAhead(index, coreFree) ? ReadThread::Ahead : ReadThread::Caller;
        digests[index] = Ascii(FileDigest(file.path, settings.algorithm, &observer, reads));
        state.outcome = CreationOutcome::Done;
    } catch (...) {
        state = StateOf(CurrentReadFailure());
    }
    // Counted as done only once no longer counted as read; a cancelled file counts what was
    // read of it.
    worker.item.store(kNone);
    if (state.outcome != CreationOutcome::Cancelled)
        tally.CountAll();
    SetState(index, std::move(state));
}

void ListCreation::Shared::SetState(std::size_t index, CreationState state) {
    states[index] = std::move(state);
    done[index].store(true, std::memory_order_release);
}

void ListCreation::Shared::WorkerEnded() {
    {
        std::lock_guard lock(mutex);
        --running;
    }
    runningChanged.notify_all();
}

} // namespace digest
