/*
 * Runs work on a thread of its own and ends it by request. The stop flag is atomic and read by the
 * work through its token; the end is reported the other way, by `ended` under the mutex and a
 * notification that WaitEnded sleeps on.
 */
#include "digest/worker.hpp"

namespace digest {

// Shared by the thread and its Worker: the thread holds it to its end.
struct Worker::State {
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    mutable Mutex mutex;
    mutable Condition endedChanged;
    bool ended = false; // guarded by mutex
};

Worker::Worker(Work work) : state_(std::make_shared<State>()) {
    // The state is captured by shared pointer because a detached thread still locks its mutex and
    // notifies after the Worker is gone.
    thread_ = std::thread([state = state_, work = std::move(work)] {
        const StopToken token(state->stop);
        try {
            work(token);
        } catch (...) {
            // The work reports its own failures; nothing may escape a thread.
        }
        {
            std::lock_guard lock(state->mutex);
            state->ended = true;
        }
        state->endedChanged.notify_all();
    });
}

Worker::~Worker() {
    Stop();
}

void Worker::RequestStop() {
    state_->stop->store(true);
}

bool Worker::Stop() {
    RequestStop();
    // A second call, such as the destructor's after an explicit Stop, finds the thread already
    // joined or detached and just reports.
    if (!thread_.joinable())
        return Ended();
    const bool ended = WaitEnded(kStopGrace);
    if (ended)
        thread_.join();
    else
        thread_.detach();
    return ended;
}

bool Worker::WaitEnded(std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    return state_->endedChanged.wait_for(lock, limit, [this] { return state_->ended; });
}

bool Worker::Ended() const {
    std::lock_guard lock(state_->mutex);
    return state_->ended;
}

bool StopAll(const std::vector<std::unique_ptr<Worker>>& workers) {
    for (const auto& worker : workers)
        worker->RequestStop();
    bool ended = true;
    for (const auto& worker : workers)
        ended = worker->Stop() && ended;
    return ended;
}

} // namespace digest
