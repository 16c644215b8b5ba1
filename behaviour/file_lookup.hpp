#pragma once

#include "behaviour/main_services.hpp"
#include "digest/list_opening.hpp"
#include "digest/published_lists.hpp"
#include "digest/worker.hpp"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace behaviour {

// What reading a file named from outside, or the files beside a chosen one, tells the main
// window.
struct Findings {
    // A file named from outside (command line, drop): a list or an ordinary file.
    std::optional<digest::OutsideFileUse> use;
    // Beside an ordinary file: the checksum its sidecar or a publisher's list gives for it.
    digest::BesideChecksum beside;
    std::exception_ptr error; // the reading failed: told as any error of the window
};

// The readings themselves, on whatever thread calls them; stop ends them early, with no finding.
Findings FindOutsideUse(const std::u16string& path, const std::atomic<bool>& stop);
Findings FindBeside(const std::u16string& path, const std::atomic<bool>& stop);

// Reads files named from outside on a worker, never on the window's thread: a list on a share
// that answers slowly, or not at all, never freezes the window. The findings come back through
// MainServices::Post; if the reading lasts past kNoticeAfter, `notice` says so meanwhile. Gone
// (a newer file, the user's own edit, the window's end), it posts nothing more, and its threads
// end as every worker does.
class FileLookup {
  public:
    static constexpr std::chrono::milliseconds kNoticeAfter{300};

    // Told to stop once the lookup is gone.
    using Find = std::function<Findings(const std::atomic<bool>& stop)>;
    using Done = std::function<void(Findings)>;
    using Notice = std::function<void()>;
    // done and notice run on the window's thread, from posted tasks.
    FileLookup(MainServices& services, Find find, Done done, Notice notice);
    ~FileLookup();
    FileLookup(const FileLookup&) = delete;
    FileLookup& operator=(const FileLookup&) = delete;

  private:
    struct Channel;
    std::shared_ptr<Channel> channel_;
    std::unique_ptr<digest::Worker> finder_, notifier_;
};

} // namespace behaviour
