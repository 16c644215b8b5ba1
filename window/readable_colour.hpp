#pragma once

#include <QColor>

// Contrast between two colours as the accessibility guidelines measure it: from 1 (same
// luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The wanted colour for text on the ground, moved towards black or white (whichever stands out
// more from the ground) just enough to reach the minimum contrast; unchanged when it has it.
QColor ReadableOn(const QColor& wanted, const QColor& ground, double minimum = 3.0);
