#include "digest/list_check.hpp"

#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/native_file.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

#include <algorithm>

namespace digest {

namespace {

// Tells the check how far its file is, and stops the reading once the check is cancelled.
// Called for every read: a store and a load, on the worker's own cache line.
class EntryObserver : public ReadObserver {
  public:
    EntryObserver(std::atomic<std::uint64_t>& bytes, const std::atomic<bool>& cancelled)
        : bytes_(bytes), cancelled_(cancelled) {}
    bool Read(std::uint64_t bytesSoFar) override {
        bytes_.store(bytesSoFar, std::memory_order_relaxed);
        return !cancelled_.load(std::memory_order_relaxed);
    }

  private:
    std::atomic<std::uint64_t>& bytes_;
    const std::atomic<bool>& cancelled_;
};

} // namespace

ListCheck::ListCheck(std::vector<ListEntry> entries, unsigned cores, std::function<void()> changed)
    : entries_(std::move(entries)), sizes_(entries_.size(), 0), changed_(std::move(changed)),
      workerCount_(cores >= 2 && entries_.size() >= 2 ? 2 : 1), states_(entries_.size()),
      running_(workerCount_) {
    workers_ = std::make_unique<Worker[]>(workerCount_);
    try {
        for (std::size_t i = 0; i < workerCount_; ++i)
            threads_.emplace_back([this, i] { Run(workers_[i]); });
    } catch (...) {
        // A thread that cannot start: those started do all the work; none at all, the
        // entries are cancelled and the check ends.
        std::lock_guard lock(mutex_);
        running_ -= workerCount_ - threads_.size();
        if (threads_.empty()) {
            for (std::size_t i = 0; i < states_.size(); ++i) {
                states_[i].outcome = EntryOutcome::Cancelled;
                changes_.push_back(i);
            }
        }
    }
    if (threads_.empty())
        changed_(); // the end, told as the threads would have told it
}

ListCheck::~ListCheck() {
    Cancel();
    for (std::thread& thread : threads_)
        thread.join();
}

void ListCheck::Cancel() {
    cancelled_.store(true);
}

bool ListCheck::ended() const {
    std::lock_guard lock(mutex_);
    return running_ == 0;
}

std::vector<std::pair<std::size_t, EntryState>> ListCheck::TakeChanges() {
    std::lock_guard lock(mutex_);
    std::sort(changes_.begin(), changes_.end());
    changes_.erase(std::unique(changes_.begin(), changes_.end()), changes_.end());
    std::vector<std::pair<std::size_t, EntryState>> news;
    news.reserve(changes_.size());
    for (const std::size_t index : changes_)
        news.emplace_back(index, states_[index]);
    changes_.clear();
    return news;
}

std::uint64_t ListCheck::bytesRead() const {
    std::uint64_t total = bytesOfFilesDone_.load();
    for (std::size_t i = 0; i < workerCount_; ++i) {
        const std::size_t entry = workers_[i].entry.load();
        if (entry != kNone)
            total += std::min(workers_[i].bytes.load(std::memory_order_relaxed), sizes_[entry]);
    }
    return total;
}

std::vector<std::size_t> ListCheck::Reading() const {
    std::vector<std::size_t> reading;
    for (std::size_t i = 0; i < workerCount_; ++i)
        if (const std::size_t entry = workers_[i].entry.load(); entry != kNone)
            reading.push_back(entry);
    std::sort(reading.begin(), reading.end());
    return reading;
}

// Every size is known before the first digest, so that the share read means the same all along.
void ListCheck::SizeEntries() {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < entries_.size() && !cancelled_.load(); ++i) {
        sizes_[i] = RegularFileSizeNow(entries_[i].path);
        total += sizes_[i];
    }
    bytesToRead_.store(total);
}

void ListCheck::Run(Worker& worker) {
    std::call_once(sized_, [this] { SizeEntries(); }); // the others wait for it
    for (;;) {
        const std::size_t index = next_.fetch_add(1);
        if (index >= entries_.size())
            break;
        if (cancelled_.load())
            SetState(index, {EntryOutcome::Cancelled, {}});
        else
            CheckEntry(index, worker);
    }
    WorkerEnded();
}

void ListCheck::CheckEntry(std::size_t index, Worker& worker) {
    worker.bytes.store(0);
    worker.entry.store(index);
    SetState(index, {EntryOutcome::Reading, {}});
    EntryState state;
    try {
        EntryObserver observer(worker.bytes, cancelled_);
        // Both cores hash already: the reads stay on the thread that hashes them.
        const ListEntry& entry = entries_[index];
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
    // Counted as done only once it is no longer counted as read: the share never overshoots.
    worker.entry.store(kNone);
    bytesOfFilesDone_.fetch_add(sizes_[index]);
    SetState(index, std::move(state));
}

// The window is told when news arrive after it took the last ones: a long list that ends
// quickly, all its entries missing, costs it one wake-up, not one an entry.
void ListCheck::SetState(std::size_t index, EntryState state) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        states_[index] = std::move(state);
        first = changes_.empty();
        changes_.push_back(index);
    }
    if (first)
        changed_();
}

void ListCheck::WorkerEnded() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    changed_();
}

} // namespace digest
