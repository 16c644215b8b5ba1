#include "window/hint_line_edit.hpp"

#include <QFocusEvent>

HintLineEdit::HintLineEdit(QWidget* parent) : QLineEdit(parent) {}

void HintLineEdit::setHint(const QString& hint) {
    setAccessibleDescription(hint);
    if (!hasFocus())
        setPlaceholderText(hint);
}

void HintLineEdit::focusInEvent(QFocusEvent* event) {
    setPlaceholderText(QString());
    QLineEdit::focusInEvent(event);
}

void HintLineEdit::focusOutEvent(QFocusEvent* event) {
    // A popup (the context menu) only borrows the focus: the field keeps it meanwhile.
    if (event->reason() != Qt::PopupFocusReason)
        setPlaceholderText(hint());
    QLineEdit::focusOutEvent(event);
}
