/*
 * Tells the kinds of field apart by their Qt class and reads text, selection, read-only and undo
 * state from them. The queries on edit fields go through VisitEditField, which hands the widget
 * over as its own type, so one lambda serves line edits and memos. Nothing is kept between calls.
 */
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

// selectionStart is the lower end whichever way the user dragged: anchor 7 and caret 3 give start
// 3, length 4. With nothing selected both ends are the caret.
Selection FromCursor(const QTextCursor& cursor, const QString& text) {
    return {text, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

Selection FromLine(const QLineEdit* line) {
    // Without a selection selectionStart() is -1, so the caret's position has to stand in.
    if (line->hasSelectedText())
        return {line->text(), line->selectionStart(), line->selectionLength()};
    return {line->text(), line->cursorPosition(), 0};
}

} // namespace

Selection EditSelection(QWidget* field) {
    return VisitEditField(field, Selection{}, [](auto* edit) {
        if constexpr (kIsSingleLine<decltype(edit)>)
            return FromLine(edit);
        else
            return FromCursor(edit->textCursor(), edit->toPlainText());
    });
}

Selection ComboSelection(QComboBox* box) {
    if (const QLineEdit* line = box->lineEdit())
        return FromLine(line);
    // A combo box that is not editable has no line edit, hence no caret: its text counts as
    // unselected.
    return {box->currentText(), 0, 0};
}

bool IsReadOnly(QWidget* field) {
    return VisitEditField(field, false, [](auto* edit) { return edit->isReadOnly(); });
}

bool CanUndo(QWidget* field) {
    return VisitEditField(field, false, [](auto* edit) {
        // The branch must be if constexpr: the lambda is compiled for each field type, and
        // QLineEdit has no document().
        if constexpr (kIsSingleLine<decltype(edit)>)
            return edit->isUndoAvailable();
        else
            return edit->document()->isUndoAvailable();
    });
}

bool CanRedo(QWidget* field) {
    return VisitEditField(field, false, [](auto* edit) {
        if constexpr (kIsSingleLine<decltype(edit)>)
            return edit->isRedoAvailable();
        else
            return edit->document()->isRedoAvailable();
    });
}

} // namespace edition::kinds
