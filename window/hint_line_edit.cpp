#include "window/hint_line_edit.hpp"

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
    setPlaceholderText(hint());
    QLineEdit::focusOutEvent(event);
}
