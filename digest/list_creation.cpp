#include "digest/list_creation.hpp"

#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/native_file.hpp"
#include "digest/storage.hpp"
#include "digest/thread_sync.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <new>

namespace digest {

namespace {

// Tells the creation how far its file is, and stops the reading once it is cancelled.
class FileObserver : public ReadObserver {
  public:
    FileObserver(std::atomic<std::uint64_t>& bytes, const std::atomic<bool>& cancelled)
        : bytes_(bytes), cancelled_(cancelled) {}
    bool Read(std::uint64_t bytesSoFar) override {
        bytes_.store(bytesSoFar, std::memory_order_relaxed);
        return !cancelled_.load(std::memory_order_relaxed);
    }
    bool Waiting(std::uint64_t) override { return !cancelled_.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t>& bytes_;
    const std::atomic<bool>& cancelled_;
};

// The files asked whether they must be read one at a time: a few, from all along the list.
constexpr std::size_t kStorageSamples = 16;

// Read by a thread of their own while one file at a time is hashed and a core is free: past
// this size the overlap of reads and hashing outweighs the thread's start.
constexpr std::uint64_t kReadAheadFrom = 1024 * 1024;

std::string Ascii(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

} // namespace

struct ListCreation::Shared {
    struct alignas(64) Worker {
        std::atomic<std::uint64_t> bytes{0}; // read of the file it reads now
        std::atomic<std::size_t> file{kNone};
    };
    static constexpr std::size_t kNone = SIZE_MAX;

    Shared(WalkRequest request, CreationSettings settings)
        : request(std::move(request)), settings(settings) {}

    void Run(std::size_t worker);
    void Prepare();
    void DigestFile(std::size_t index, Worker& worker, bool coreFree);
    void SetState(std::size_t index, CreationState state);
    void WorkerEnded();

    WalkRequest request;
    const CreationSettings settings;


    // Written by Prepare before `walked`, only read after.
    std::shared_ptr<const Walk> walk;
    std::vector<std::string> digests;
    std::atomic<unsigned> filesAtOnce{0};
    std::uint64_t totalBytes = 0;
    std::size_t walkUnreadable = 0;

    std::atomic<std::size_t> next{0};
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> bytesOfFilesDone{0};
    std::unique_ptr<Worker[]> workers;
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

ListCreation::ListCreation(WalkRequest walk, CreationSettings settings)
    : shared_(std::make_shared<Shared>(std::move(walk), settings)) {
    Shared& s = *shared_;
    const std::size_t workers = settings.cores >= 2 ? 2 : 1;
    s.workerCount = workers;
    s.workers = std::make_unique<Shared::Worker[]>(workers);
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
    for (const auto& worker : workers_)
        worker->RequestStop();
    bool ended = true;
    for (const auto& worker : workers_)
        ended = worker->Stop() && ended;
    return ended;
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
        if (const std::size_t file = s.workers[i].file.load(); file != Shared::kNone)
            reading.push_back(file);
    std::sort(reading.begin(), reading.end());
    return reading;
}

std::uint64_t ListCreation::bytesTotal() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->walked ? shared_->totalBytes : 0;
}

std::uint64_t ListCreation::bytesDone() const {
    const Shared& s = *shared_;
    if (!walk())
        return 0;
    std::uint64_t done = s.bytesOfFilesDone.load();
    for (std::size_t i = 0; i < s.workerCount; ++i) {
        const std::size_t file = s.workers[i].file.load();
        if (file != Shared::kNone)
            done += std::min(s.workers[i].bytes.load(std::memory_order_relaxed),
                             s.walk->files[file].size);
    }
    return std::min(done, s.totalBytes);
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
        for (;;) {
            const std::size_t index = next.fetch_add(1);
            if (index >= walk->files.size())
                break;
            if (cancelled.load())
                SetState(index, {CreationOutcome::Cancelled, {}});
            else
                DigestFile(index, workers[worker], coreFree);
        }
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

    // Two at once unless the storage seeks, as a list's check decides.
    bool oneAtATime = true;
    if (settings.cores >= 2 && workerCount >= 2 && walk->files.size() >= 2) {
        if (settings.oneAtATime) {
            oneAtATime = *settings.oneAtATime;
        } else {
            std::vector<std::u16string> samples;
            const std::size_t step =
                std::max<std::size_t>(1, walk->files.size() / kStorageSamples);
            for (std::size_t i = 0; i < walk->files.size() && samples.size() < kStorageSamples;
                 i += step)
                samples.push_back(walk->files[i].path);
            oneAtATime = MustReadOneAtATime(samples);
        }
    }
    filesAtOnce.store(oneAtATime ? 1 : 2);
    {
        std::lock_guard lock(mutex);
        walked = true;
    }
    walkedChanged.notify_all();
}

void ListCreation::Shared::DigestFile(std::size_t index, Worker& worker, bool coreFree) {
    const WalkedFile& file = walk->files[index];
    worker.bytes.store(0);
    worker.file.store(index);
    CreationState state;
    try {
        FileObserver observer(worker.bytes, cancelled);
        const ReadThread reads =
            coreFree && file.size >= kReadAheadFrom ? ReadThread::Ahead : ReadThread::Caller;
        digests[index] = Ascii(FileDigest(file.path, settings.algorithm, &observer, reads));
        state.outcome = CreationOutcome::Done;
    } catch (const Cancelled&) {
        state.outcome = CreationOutcome::Cancelled;
    } catch (const FileError& error) {
        state.outcome = CreationOutcome::Unreadable;
        state.reason = SystemErrorText(error.errorNumber());
    } catch (const Error& error) {
        state.outcome = CreationOutcome::Unreadable;
        state.reason = error.message();
    } catch (const std::exception& error) { // out of memory, or a thread that cannot start
        state.outcome = CreationOutcome::Unreadable;
        state.reason = Utf8ToUtf16(error.what());
    }
    const std::uint64_t read = state.outcome == CreationOutcome::Cancelled
                                   ? std::min(worker.bytes.load(), file.size)
                                   : file.size;
    worker.file.store(kNone);
    bytesOfFilesDone.fetch_add(read);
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
