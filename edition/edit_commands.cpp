#include "edition/UEdition.hpp"
#include "edition/clipboard_text.hpp"
#include "edition/field_kinds.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace edition {

using namespace kinds;

namespace {

void ComboPasteFrom(QComboBox* box, QClipboard::Mode mode);

// Runs the native command of whichever kind of edit field this is.
template <typename Command> void OnEditField(QWidget* field, Command command) {
    VisitEditField(field, false, [&](auto* edit) {
        command(edit);
        return true;
    });
}

void PasteIntoSingleLine(QLineEdit* line, QClipboard::Mode mode) {
    const QString pasted = CleanedForField(line, clipboard::Text(mode));
    const Selection selection = EditSelection(line);
    QString text = selection.text.left(selection.start) + pasted +
                   selection.text.mid(selection.start + selection.length);
    if (line->maxLength() > 0 && text.size() > line->maxLength())
        text.truncate(line->maxLength());
    line->setText(text);
    line->setCursorPosition(int(text.size()));
}

} // namespace

QWidget* FocusedEditControl(QWidget* window) {
    if (!window)
        return nullptr;
    // The window's focus widget, which has the keyboard focus while the window is active and
    // will have it once it is: a right click on a window not yet activated gives the field the
    // focus before the window has it, and the menu's states must be that field's.
    QWidget* focus = window->window()->focusWidget();
    if (!focus || (focus != window && !window->isAncestorOf(focus)))
        return nullptr;
    if (IsInnerPart(focus) && Combo(focus->parentWidget()))
        return focus->parentWidget();
    if (Combo(focus) || IsEditField(focus))
        return focus;
    return nullptr;
}

namespace {

// The combo-box command for a focused combo box, the field's own command for an edit field.
template <typename Native>
void OnFocused(QWidget* window, void (*combo)(QComboBox*), Native native) {
    QWidget* field = FocusedEditControl(window);
    if (QComboBox* box = Combo(field))
        combo(box);
    else if (field)
        OnEditField(field, native);
}

} // namespace

void EditUndo(QWidget* window) {
    OnFocused(window, ComboUndo, [](auto* edit) { edit->undo(); });
}

void EditCut(QWidget* window) {
    // A read-only field copies and removes nothing, as the platform's read-only edit does:
    // the field's own cut would remove the text all the same.
    OnFocused(window, ComboCut, [](auto* edit) {
        if (edit->isReadOnly())
            edit->copy();
        else
            edit->cut();
    });
}

void EditCopy(QWidget* window) {
    OnFocused(window, ComboCopy, [](auto* edit) { edit->copy(); });
}

void EditPaste(QWidget* window) {
    PasteInto(FocusedEditControl(window));
}

void PasteInto(QWidget* field, QClipboard::Mode mode) {
    if (!field || !field->isEnabled())
        return;
    const clipboard::Round round;
    if (QComboBox* box = Combo(field)) {
        ComboPasteFrom(box, mode);
    } else if (!IsReadOnly(field)) {
        if (QLineEdit* line = SingleLine(field))
            PasteIntoSingleLine(line, mode);
        else if (mode == QClipboard::Clipboard)
            OnEditField(field, [](auto* edit) { edit->paste(); });
    }
}

QString CleanedForField(const QLineEdit* field, QString text) {
    text.remove(QStringLiteral("\r\n"));
    if (field->inputMethodHints() & Qt::ImhDigitsOnly)
        text = KeepDigits(text);
    return text;
}

void EditSelectAll(QWidget* window) {
    OnFocused(window, ComboSelectAll, [](auto* edit) { edit->selectAll(); });
}

void ComboUndo(QComboBox* box) {
    if (box->lineEdit())
        box->lineEdit()->undo();
}

void ComboCopy(QComboBox* box) {
    const Selection selection = ComboSelection(box);
    clipboard::SetText(selection.text.mid(selection.start, selection.length));
}

void ComboCut(QComboBox* box) {
    const Selection selection = ComboSelection(box);
    // The clipboard first: when it cannot be written, the text stays as it was.
    clipboard::SetText(selection.text.mid(selection.start, selection.length));
    box->setCurrentText(selection.text.left(selection.start) +
                        selection.text.mid(selection.start + selection.length));
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(selection.start);
}

void ComboPaste(QComboBox* box) {
    ComboPasteFrom(box, QClipboard::Clipboard);
}

namespace {

void ComboPasteFrom(QComboBox* box, QClipboard::Mode mode) {
    if (!clipboard::HoldsText(mode))
        return;
    const QString pasted = clipboard::Text(mode);
    const Selection selection = ComboSelection(box);
    box->setCurrentText(selection.text.left(selection.start) + pasted +
                        selection.text.mid(selection.start + selection.length));
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(selection.start + int(pasted.size()));
}

} // namespace

void ComboSelectAll(QComboBox* box) {
    if (box->lineEdit())
        box->lineEdit()->selectAll();
}

QString KeepDigits(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

} // namespace edition
