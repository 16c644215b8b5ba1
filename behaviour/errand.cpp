#include "behaviour/errand.hpp"

#include <mutex>

namespace behaviour {

// What the window's thread and the worker share; the worker may outlive the errand.
struct Errand::Channel {
    std::mutex mutex;
    Post post; // guarded by mutex; none once the errand is gone

    explicit Channel(Post to) : post(std::move(to)) {}

    void Send(std::function<void()> task) {
        const std::lock_guard lock(mutex);
        if (post)
            post(std::move(task));
    }
    bool Gone() {
        const std::lock_guard lock(mutex);
        return !post;
    }
    void Leave() {
        const std::lock_guard lock(mutex);
        post = nullptr;
    }
};

Errand::Errand(Post post, Work work) : channel_(std::make_shared<Channel>(std::move(post))) {
    worker_ = std::make_unique<digest::Worker>(
        [channel = channel_, work = std::move(work)](const digest::Worker::StopToken&) {
            std::function<void()> then = work();
            channel->Send([channel, then = std::move(then)] {
                if (!channel->Gone() && then)
                    then();
            });
        });
}

Errand::~Errand() {
    channel_->Leave();
}

} // namespace behaviour
