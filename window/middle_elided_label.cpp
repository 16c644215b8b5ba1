#include "window/middle_elided_label.hpp"

#include <QEvent>
#include <QTextDocument>

MiddleElidedLabel::MiddleElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    setFullText(text);
}

void MiddleElidedLabel::setFullText(const QString& text) {
    full_ = text;
    // A tooltip is read as rich text when it looks like markup: escaped, a name shows as is.
    setToolTip(full_.isEmpty() ? QString() : Qt::convertFromPlainText(full_, Qt::WhiteSpaceNoWrap));
    setAccessibleName(full_);
    if (contentsRect().width() > 0)
        Elide();
    else
        setText(full_); // elided once the layout has given the label its width
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void MiddleElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Elide();
}

void MiddleElidedLabel::Elide() {
    setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width()));
}
