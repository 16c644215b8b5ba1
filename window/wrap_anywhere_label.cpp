#include "window/wrap_anywhere_label.hpp"

#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>
#include <cmath>

WrapAnywhereLabel::WrapAnywhereLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void WrapAnywhereLabel::paintEvent(QPaintEvent*) {
    const QRect box = contentsRect();
    QString shown = text();
    shown.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines spaced as the painter spaces wrapped text: a short sentence looks as in any label.
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        height = std::ceil(height + leading); // each line on a whole pixel
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();

    // A block taller than the box starts at its top, so that the sentence's start shows.
    qreal top = 0;
    if (alignment() & Qt::AlignVCenter)
        top = std::max<qreal>(0, (box.height() - height) / 2);
    else if (alignment() & Qt::AlignBottom)
        top = std::max<qreal>(0, box.height() - height);
    QStyleOption style;
    style.initFrom(this);
    QPainter painter(this);
    painter.setPen(style.palette.color(foregroundRole()));
    layout.draw(&painter, QPointF(box.left(), box.top() + top));
}
