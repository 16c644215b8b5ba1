#include "window/speed_button.hpp"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

QPixmap WithTransparentGround(const QImage& glyph, QRgb ground) {
    QPixmap pixmap = QPixmap::fromImage(glyph);
    pixmap.setMask(QBitmap::fromImage(glyph.createMaskFromColor(ground, Qt::MaskInColor)));
    return pixmap;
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
    const QImage bitmap = QImage(source).convertToFormat(QImage::Format_RGB32);
    if (bitmap.isNull())
        return;
    const QRgb ground = bitmap.pixel(0, bitmap.height() - 1);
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
