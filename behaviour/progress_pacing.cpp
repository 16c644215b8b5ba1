/*
 * Decides when a long read shows its progress and turns byte counts and elapsed time into the
 * French figures. Opened must come before the first Read, since it records the size and the start
 * time that Read measures from. Read thins out its calls twice, by a count of reads and then by
 * time, and passes what is left to ProgressFigures, which builds its texts with SpeedText and
 * RemainingText.
 */
#include "behaviour/progress_pacing.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace behaviour {

namespace {

// The clock is read once every this many reads of 4 KiB: 256 KiB, well under a millisecond.
constexpr unsigned kReadsPerClockLook = 64;

std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string TwoDigits(long long value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::u16string SpeedText(double bytesPerSecond) {
    // French: thousands apart by a narrow no-break space, one decimal after a comma.
    const long long tenths = std::llround(std::max(0.0, bytesPerSecond) / 1e5);
    const std::u16string whole = Ascii(std::to_string(tenths / 10));
    std::u16string text;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Groups are counted from the right: 1234567890 bytes per second give 12346 tenths, whole
        // is "1234", and the separator falls before the 2, where three digits remain.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text += u'\u202F';
        text += whole[i];
    }
    return text + Ascii("," + std::to_string(tenths % 10) + " Mo/s");
}

std::u16string RemainingText(double seconds) {
    // Rounded before the unit is chosen, so 59.6 seconds read "1 min 00 s" and not "60 s".
    const long long whole = std::llround(std::max(0.0, seconds));
    std::string text = "Temps restant : ";
    if (whole < 60)
        text += std::to_string(whole) + " s";
    else if (whole < 3600)
        text += std::to_string(whole / 60) + " min " + TwoDigits(whole % 60) + " s";
    else
        text += std::to_string(whole / 3600) + " h " + TwoDigits(whole % 3600 / 60) + " min";
    return Ascii(text);
}

ProgressView ProgressFigures(const std::u16string& fileName, std::uint64_t bytes,
                             std::uint64_t size, double seconds) {
    ProgressView view;
    view.fileName = fileName;
    const double rate = seconds > 0 ? double(bytes) / seconds : 0.0;
    view.speedText = SpeedText(rate);
    // A file of unknown size, or one that grows while it is read, shows activity only.
    if (size == 0 || bytes > size) {
        view.permille = -1;
        return view;
    }
    view.permille = int(bytes * 1000 / size);
    view.percentText = Ascii(std::to_string(bytes * 100 / size) + " %");
    // With a rate of zero the division has no meaning, so the remaining time stays empty.
    if (rate > 0)
        view.remainingText = RemainingText(double(size - bytes) / rate);
    return view;
}

ProgressPacer::ProgressPacer(std::u16string fileName, Clock clock)
    : fileName_(std::move(fileName)), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] { return std::chrono::steady_clock::now(); };
}

void ProgressPacer::Opened(std::uint64_t sizeAtOpen) {
    size_ = sizeAtOpen;
    start_ = clock_();
    nextUpdate_ = start_ + kUpdateEvery;
}

std::optional<ProgressView> ProgressPacer::Read(std::uint64_t bytesSoFar, bool waiting) {
    if (waiting)
        readsUntilClock_ = 0;
    if (readsUntilClock_ > 0) {
        --readsUntilClock_;
        return std::nullopt;
    }
    // This read and the 63 skipped after it make 64. The count starts at zero, so the first read
    // looks at the clock too.
    readsUntilClock_ = kReadsPerClockLook - 1;
    const auto now = clock_();
    if (now < nextUpdate_)
        return std::nullopt;
    // Counted from now, not from the missed deadline, so a slow read is not followed by a burst of
    // updates.
    nextUpdate_ = now + kUpdateEvery;
    if (now - start_ < kShowAfter)
        return std::nullopt;
    return ProgressFigures(fileName_, bytesSoFar, size_,
                           std::chrono::duration<double>(now - start_).count());
}

} // namespace behaviour
