/*
 * Turns a bitmap into the button's icon: the bottom-left pixel gives the ground colour, the other
 * pixels are adjusted under a dark palette, and one or two glyphs are cut out and masked. The
 * source is kept, so that a palette change rebuilds the icon from the original pixels and not from
 * adjusted ones.
 */
#include "window/speed_button.hpp"

#include "window/readable_colour.hpp"
#include "window/readable_controls.hpp"

#include <QBitmap>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

QPixmap WithTransparentGround(const QImage& glyph, QRgb ground) {
    QPixmap pixmap = QPixmap::fromImage(glyph);
    pixmap.setMask(QBitmap::fromImage(glyph.createMaskFromColor(ground, Qt::MaskInColor)));
    return pixmap;
}

// Under a dark palette, each pixel of the glyph moved just enough to stand out from the button's
// face (which the style draws somewhat lighter than the button colour): a dark glyph drawn for a
// light button would be lost on it.
QImage ReadableOnFace(QImage glyph, QRgb ground, const QColor& button) {
    const QColor lighterFace = button.lighter(135);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (const QRgb pixel = glyph.pixel(x, y); pixel != ground)
                glyph.setPixel(
                    x, y,
                    ReadableOn(ReadableOn(QColor(pixel), button, 3.3), lighterFace, 3.3).rgb());
    return glyph;
}

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::PointingHandCursor);
    setToolTipDuration(2500);
}

void SpeedButton::setGlyph(const QString& source) {
    glyph_ = source;
    // One format without alpha for every source, so that pixels compare exactly with the ground. A
    // source that fails to load leaves the icon as it was.
    QImage bitmap = QImage(source).convertToFormat(QImage::Format_RGB32);
    if (bitmap.isNull())
        return;
    const QRgb ground = bitmap.pixel(0, bitmap.height() - 1);
    if (IsDarkPalette(palette()))
        bitmap = ReadableOnFace(bitmap, ground, palette().color(QPalette::Button));
    // A 32 by 16 bitmap is a pair of side 16, the disabled glyph starting at x = 16. A 16 by 16
    // one is a single glyph, whose disabled look Qt derives.
    const bool pair = bitmap.width() == 2 * bitmap.height();
    const int side = pair ? bitmap.height() : bitmap.width();
    QIcon icon;
    icon.addPixmap(WithTransparentGround(bitmap.copy(0, 0, side, bitmap.height()), ground),
                   QIcon::Normal);
    if (pair)
        icon.addPixmap(WithTransparentGround(bitmap.copy(side, 0, side, bitmap.height()), ground),
                       QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(side, bitmap.height()));
}

void SpeedButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange ||
         event->type() == QEvent::ApplicationPaletteChange) &&
        !glyph_.isEmpty())
        setGlyph(glyph_);
}
