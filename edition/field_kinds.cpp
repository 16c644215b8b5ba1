#include "edition/field_kinds.hpp"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace edition::kinds {

bool IsInnerPart(const QWidget* widget) {
    const QObject* parent = widget ? widget->parent() : nullptr;
    return qobject_cast<const QLineEdit*>(widget) &&
           (qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent));
}

bool IsMemo(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

bool IsEditField(const QWidget* widget) {
    return (qobject_cast<const QLineEdit*>(widget) && !IsInnerPart(widget)) || IsMemo(widget);
}

QLineEdit* SingleLine(QWidget* widget) {
    auto* line = qobject_cast<QLineEdit*>(widget);
    return line && !IsInnerPart(line) ? line : nullptr;
}

QComboBox* Combo(QWidget* widget) {
    return qobject_cast<QComboBox*>(widget);
}

namespace {

Selection FromCursor(const QTextCursor& cursor, const QString& text) {
    return {text, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

Selection FromLine(const QLineEdit* line) {
    if (line->hasSelectedText())
        return {line->text(), line->selectionStart(), line->selectionLength()};
    return {line->text(), line->cursorPosition(), 0};
}

} // namespace

Selection EditSelection(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return FromLine(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return FromCursor(plain->textCursor(), plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(field))
        return FromCursor(rich->textCursor(), rich->toPlainText());
    return {};
}

Selection ComboSelection(QComboBox* box) {
    if (const QLineEdit* line = box->lineEdit())
        return FromLine(line);
    return {box->currentText(), 0, 0};
}

bool IsReadOnly(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->isReadOnly();
    return false;
}

bool CanUndo(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->isUndoAvailable();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->document()->isUndoAvailable();
    if (auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->document()->isUndoAvailable();
    return false;
}

bool CanRedo(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->isRedoAvailable();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->document()->isRedoAvailable();
    if (auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->document()->isRedoAvailable();
    return false;
}

} // namespace edition::kinds
