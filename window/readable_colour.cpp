/*
 * Measures contrast from the luminance of two colours, and finds a readable colour by stepping
 * from the wanted one towards black or white, measuring each step.
 */
#include "window/readable_colour.hpp"

#include <cmath>

namespace {

double Luminance(const QColor& colour) {
    const auto linear = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Moves each channel by the share of its distance: 200 towards 0 at 0.25 gives 150. The result is
// opaque.
QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& ground, double minimum) {
    if (ContrastRatio(wanted, ground) >= minimum)
        return wanted;
    const QColor target =
        ContrastRatio(Qt::black, ground) >= ContrastRatio(Qt::white, ground) ? Qt::black
                                                                                : Qt::white;
    // Steps of one percent, so the first to pass is the least change. Step 100 is the target
    // itself, returned even when it misses the minimum.
    for (int step = 1; step <= 100; ++step) {
        const QColor moved = Mix(wanted, target, step / 100.0);
        if (ContrastRatio(moved, ground) >= minimum)
            return moved;
    }
    return target;
}
