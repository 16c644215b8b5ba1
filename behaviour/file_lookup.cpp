#include "behaviour/file_lookup.hpp"


#include <condition_variable>
#include <mutex>

namespace behaviour {

Findings FindBeside(const std::u16string& path, const std::atomic<bool>& stop) {
    Findings findings;
    findings.beside = digest::ChecksumBesideFile(path, stop);
    return findings;
}

Findings FindOutsideUse(const std::u16string& path, const std::atomic<bool>& stop) {
    // One read of the file decides whether it is a list, and which of its kind.
    digest::OutsideFileUse use = digest::UseOfOutsideFile(path);
    using Kind = digest::OutsideFileUse::Kind;
    Findings findings = use.kind == Kind::OrdinaryFile || use.kind == Kind::BrokenList
                            ? FindBeside(path, stop)
                            : Findings{};
    findings.use = std::move(use);
    return findings;
}

// What the window's thread and the lookup's workers share; the workers may outlive the lookup.
struct FileLookup::Channel {
    std::mutex mutex;
    std::condition_variable changed;
    MainServices* services; // guarded by mutex; none once the lookup is gone
    bool done = false;      // guarded by mutex
    std::atomic<bool> stop{false}; // the lookup is gone: the reading may end early

    explicit Channel(MainServices& window) : services(&window) {}

    void Post(std::function<void()> task) {
        const std::lock_guard lock(mutex);
        if (services)
            services->Post(std::move(task));
    }
    bool Leaving() {
        const std::lock_guard lock(mutex);
        return services == nullptr;
    }
    void Finish() {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
    }
    void Leave() {
        stop = true;
        {
            const std::lock_guard lock(mutex);
            services = nullptr;
            done = true;
        }
        changed.notify_all();
    }
    // Whether the reading ended within the time.
    bool WaitDone(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [this] { return done; });
    }
};

FileLookup::FileLookup(MainServices& services, Find find, Done done, Notice notice)
    : channel_(std::make_shared<Channel>(services)) {
    finder_ = std::make_unique<digest::Worker>(
        [channel = channel_, find = std::move(find),
         done = std::move(done)](const digest::Worker::StopToken&) {
            Findings findings;
            try {
                findings = find(channel->stop);
            } catch (...) {
                findings.error = std::current_exception();
            }
            channel->Finish();
            channel->Post([channel, done, findings = std::move(findings)]() mutable {
                if (!channel->Leaving())
                    done(std::move(findings));
            });
        });
    notifier_ = std::make_unique<digest::Worker>(
        [channel = channel_, notice = std::move(notice)](const digest::Worker::StopToken&) {
            if (channel->WaitDone(kNoticeAfter))
                return;
            channel->Post([channel, notice] {
                if (!channel->Leaving())
                    notice();
            });
        });
}

FileLookup::~FileLookup() {
    channel_->Leave();
}

} // namespace behaviour
