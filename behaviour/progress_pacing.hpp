#pragma once

#include "behaviour/main_services.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace behaviour {

// When a long check shows its progress, and what it shows. Lives on the worker that digests,
// which asks it after each read; it reads the clock only now and then, so that it costs nothing
// against the hashing.
class ProgressPacer {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds kShowAfter{500};
    // Ten updates a second: the figures move smoothly and "Annuler" is answered in time.
    static constexpr std::chrono::milliseconds kUpdateEvery{100};

    ProgressPacer(std::u16string fileName, Clock clock);

    // Right after the open: the file's size then (0 when unknown).
    void Opened(std::uint64_t sizeAtOpen);
    // After a read (waiting: the reads keep the caller waiting, so the clock is read at once):
    // the view to show now, if it is time for one.
    std::optional<ProgressView> Read(std::uint64_t bytesSoFar, bool waiting = false);

  private:
    std::u16string fileName_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, nextUpdate_;
    std::uint64_t size_ = 0;
    unsigned readsUntilClock_ = 0;
};

// The figures of the progress window, for bytes read of a file of `size` (0: unknown) in
// `seconds`.
ProgressView ProgressFigures(const std::u16string& fileName, std::uint64_t bytes,
                             std::uint64_t size, double seconds);
// "125,0 Mo/s"
std::u16string SpeedText(double bytesPerSecond);
// "Temps restant : 6 s", "Temps restant : 1 min 39 s", "Temps restant : 2 h 05 min"
std::u16string RemainingText(double seconds);

} // namespace behaviour
