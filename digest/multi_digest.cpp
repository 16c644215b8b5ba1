#include "digest/multi_digest.hpp"

#include "digest/thread_sync.hpp"

#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>

namespace digest {

// Two batches: the caller fills one while the helper hashes the other. The helper is handed a
// batch only once it has finished the previous one, so the batch being filled is never read. The
// helper owns what it hashes with: a worker let go never reaches what its starter freed.
struct MultiDigest::Shared {
    struct Batch {
        std::unique_ptr<unsigned char[]> bytes{new unsigned char[kBatchBytes]};
        std::size_t size = 0;
    };
    Batch batches[2];
    int filling = 0;
    std::vector<std::unique_ptr<HashContext>> others; // hashed by the helper

    Mutex mutex;
    Condition changed;
    const Batch* handed = nullptr; // the batch the helper hashes, or is to hash
    bool stop = false;
    std::exception_ptr failure; // the helper's

    void Help() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || handed; });
            if (stop)
                return;
            const Batch* batch = handed;
            lock.unlock();
            try {
                for (const auto& hash : others)
                    hash->Update(batch->bytes.get(), batch->size);
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                handed = nullptr;
                changed.notify_all();
                return;
            }
            lock.lock();
            handed = nullptr;
            changed.notify_all();
        }
    }
};

MultiDigest::MultiDigest(std::vector<std::unique_ptr<HashContext>> hashes, bool spread)
    : hashes_(std::move(hashes)) {
    if (!spread || hashes_.size() < 2)
        return;
    auto shared = std::make_shared<Shared>();
    for (std::size_t i = 1; i < hashes_.size(); ++i)
        shared->others.push_back(std::move(hashes_[i]));
    try {
        helper_ = std::make_unique<Worker>(
            [shared](const Worker::StopToken&) { shared->Help(); });
    } catch (const std::system_error&) {
        // No thread: all are hashed here.
        for (std::size_t i = 0; i < shared->others.size(); ++i)
            hashes_[i + 1] = std::move(shared->others[i]);
        return;
    }
    hashes_.resize(1);
    shared_ = std::move(shared);
}

MultiDigest::~MultiDigest() {
    if (!shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    helper_->Stop();
}

void MultiDigest::HashHere(const unsigned char* data, std::size_t size) {
    for (const auto& hash : hashes_)
        hash->Update(data, size);
}

void MultiDigest::Update(const unsigned char* data, std::size_t size) {
    if (!shared_) {
        HashHere(data, size);
        return;
    }
    while (size > 0) {
        Shared::Batch& batch = shared_->batches[shared_->filling];
        const std::size_t n = std::min(size, kBatchBytes - batch.size);
        std::memcpy(batch.bytes.get() + batch.size, data, n);
        batch.size += n;
        data += n;
        size -= n;
        if (batch.size == kBatchBytes)
            Hand();
    }
}

// Hands the batch being filled to the helper, hashes it here by the first algorithm meanwhile,
// and starts filling the other.
void MultiDigest::Hand() {
    Shared& s = *shared_;
    Shared::Batch& batch = s.batches[s.filling];
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&s] { return !s.handed; });
        if (s.failure)
            std::rethrow_exception(s.failure);
        s.handed = &batch;
    }
    s.changed.notify_all();
    hashes_.front()->Update(batch.bytes.get(), batch.size);
    s.filling ^= 1;
    s.batches[s.filling].size = 0;
}

std::vector<std::vector<unsigned char>> MultiDigest::Final() {
    if (shared_) {
        if (shared_->batches[shared_->filling].size > 0)
            Hand();
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [this] { return !shared_->handed; });
        if (shared_->failure)
            std::rethrow_exception(shared_->failure);
    }
    std::vector<std::vector<unsigned char>> digests;
    for (const auto& hash : hashes_)
        digests.push_back(hash->Final());
    if (shared_)
        for (const auto& hash : shared_->others)
            digests.push_back(hash->Final());
    return digests;
}

} // namespace digest
