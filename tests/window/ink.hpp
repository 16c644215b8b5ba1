#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>
#include <cstdlib>

// Reading text back from pixels: what differs from the ground a label is drawn on.
namespace ink {

inline int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The colour most pixels have: the ground a text or a control's marks are drawn on.
inline QColor Ground(const QImage& image) {
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best)
            best = it.value(), most = it.key();
    return QColor::fromRgb(most);
}

// The smallest rectangle holding every pixel that stands out from the ground.
inline QRect Bounds(const QImage& image, const QColor& ground, int threshold = 96) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Distance(image.pixel(x, y), ground.rgb()) > threshold)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// How much is drawn: each pixel's distance from the ground, added up.
inline qint64 Amount(const QImage& image, const QColor& ground) {
    qint64 amount = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            amount += Distance(image.pixel(x, y), ground.rgb());
    return amount;
}

// The pixel that stands out most from the ground: the colour the text is drawn in.
inline QColor Colour(const QImage& image, const QColor& ground) {
    QRgb strongest = ground.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Distance(image.pixel(x, y), ground.rgb()) > Distance(strongest, ground.rgb()))
                strongest = image.pixel(x, y);
    return QColor(strongest);
}

} // namespace ink
