#include "behaviour/file_lookup.hpp"

#include "digest/checksum_files.hpp"

#include <condition_variable>
#include <mutex>

namespace behaviour {

Findings FindSidecars(const std::u16string& path) {
    Findings findings;
    // Checksums of another algorithm are checked in the list window; the main window's is MD5.
    findings.sidecarList = digest::SidecarToCheck(path);
    if (!findings.sidecarList)
        findings.sidecarChecksum = digest::SidecarChecksum(path).value_or(std::u16string());
    return findings;
}

Findings FindOutsideUse(const std::u16string& path) {
    // One read of the file decides whether it is a list, and which of its kind.
    digest::OutsideFileUse use = digest::UseOfOutsideFile(path);
    using Kind = digest::OutsideFileUse::Kind;
    Findings findings = use.kind == Kind::OrdinaryFile || use.kind == Kind::BrokenList
                            ? FindSidecars(path)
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
                findings = find();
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
