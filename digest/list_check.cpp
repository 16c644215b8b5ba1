#include "digest/list_check.hpp"

#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/native_file.hpp"
#include "digest/storage.hpp"
#include "digest/text_rules.hpp"
#include "digest/thread_sync.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <new>

namespace digest {

namespace {

// Tells the check how far its file is, and stops the reading once the check is cancelled.
// Called for every read: a store and a load, on the worker's own cache line.
class EntryObserver : public ReadObserver {
  public:
    EntryObserver(std::atomic<std::uint64_t>& size, std::atomic<std::uint64_t>& bytes,
                  const std::atomic<bool>& cancelled)
        : size_(size), bytes_(bytes), cancelled_(cancelled) {}
    void Opened(std::uint64_t sizeAtOpen) override {
        size_.store(sizeAtOpen, std::memory_order_relaxed);
    }
    bool Read(std::uint64_t bytesSoFar) override {
        bytes_.store(bytesSoFar, std::memory_order_relaxed);
        return !cancelled_.load(std::memory_order_relaxed);
    }

  private:
    std::atomic<std::uint64_t>& size_;
    std::atomic<std::uint64_t>& bytes_;
    const std::atomic<bool>& cancelled_;
};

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

    void Run(std::size_t worker);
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

    // Each entry's result, written by the one thread that checks it, then marked done: the
    // threads take no lock an entry, and one held by the system never holds the others.
    std::vector<EntryState> states;
    std::unique_ptr<std::atomic<bool>[]> done;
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
            s.states.assign(s.list->size(), EntryState{EntryOutcome::Cancelled, {}});
            s.done = std::make_unique<std::atomic<bool>[]>(s.states.size());
            for (std::size_t i = 0; i < s.states.size(); ++i)
                s.done[i].store(true);
            s.taken.assign(s.states.size(), false);
            s.next.store(s.states.size());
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
    for (const auto& worker : workers_)
        worker->RequestStop();
    bool ended = true;
    for (const auto& worker : workers_)
        ended = worker->Stop() && ended;
    return ended;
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
        count = s.states.size();
    }
    if (const std::uint64_t total = s.bytesToRead.load(); total > 0) {
        std::uint64_t read = s.bytesOfFilesDone.load();
        for (std::size_t i = 0; i < s.workerCount; ++i) {
            const std::size_t entry = s.workers[i].entry.load();
            if (entry != Shared::kNone)
                read +=
                    std::min(s.workers[i].bytes.load(std::memory_order_relaxed), s.sizes[entry]);
        }
        return unsigned(std::min(read, total) * 1000 / total);
    }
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
        sizes.assign(list->size(), 0);
        states.assign(list->size(), EntryState{});
        done = std::make_unique<std::atomic<bool>[]>(list->size());
        taken.assign(list->size(), false);
    } catch (const std::bad_alloc&) {
        list = std::make_shared<const std::vector<ListEntry>>();
        sizes.clear();
        states.clear();
        done.reset();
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
    bool oneAtATime = true;
    if (settings.cores >= 2 && workerCount >= 2 && list->size() >= 2) {
        if (settings.oneAtATime) {
            oneAtATime = *settings.oneAtATime;
        } else {
            std::vector<std::u16string> samples;
            const std::size_t step = std::max<std::size_t>(1, list->size() / kStorageSamples);
            for (std::size_t i = 0; i < list->size() && samples.size() < kStorageSamples; i += step)
                samples.push_back((*list)[i].path);
            oneAtATime = MustReadOneAtATime(samples);
        }
    }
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
        list =
            std::make_shared<const std::vector<ListEntry>>(NamedEntries(listPath, reading.entries));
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
    EntryState state;
    try {
        EntryObserver observer(worker.size, worker.bytes, cancelled);
        // Both cores hash already: the reads stay on the thread that hashes them.
        const std::u16string fileDigest =
            FileDigest(entry.path, entry.algorithm, &observer, ReadThread::Caller);
        state.outcome = SameTextNoCase(fileDigest, entry.checksum) ? EntryOutcome::Match
                                                                   : EntryOutcome::Mismatch;
    } catch (const Cancelled&) {
        state.outcome = EntryOutcome::Cancelled;
    } catch (const FileOpenError& error) {
        state.outcome = IsMissingFileError(error.errorNumber()) ? EntryOutcome::Missing
                                                                : EntryOutcome::Unreadable;
        state.reason = SystemErrorText(error.errorNumber());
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
    // Counted as done only once it is no longer counted as read: the share never overshoots. A
    // cancelled file counts what was read of it, so that a cancelled check says how far it went.
    const std::uint64_t read = state.outcome == EntryOutcome::Cancelled
                                   ? std::min(worker.bytes.load(), sizes[index])
                                   : sizes[index];
    worker.entry.store(kNone);
    bytesOfFilesDone.fetch_add(read);
    SetState(index, std::move(state));
}

void ListCheck::Shared::SetState(std::size_t index, EntryState state) {
    const bool read = state.outcome != EntryOutcome::Cancelled;
    states[index] = std::move(state);
    done[index].store(true, std::memory_order_release);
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
