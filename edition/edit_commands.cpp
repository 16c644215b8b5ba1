#include "behaviour/edit_text.hpp"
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

std::u16string U16(const QString& text) {
    return text.toStdU16String();
}
QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

behaviour::edit::FieldText TextOf(const Selection& selection) {
    return {U16(selection.text), selection.start, selection.length};
}

bool TakesDigitsOnly(const QLineEdit* field) {
    return field->inputMethodHints() & Qt::ImhDigitsOnly;
}

void PasteIntoSingleLine(QLineEdit* line, QClipboard::Mode mode) {
    const auto pasted = behaviour::edit::PasteIntoSingleLine(
        TextOf(EditSelection(line)), U16(clipboard::Text(mode)),
        {TakesDigitsOnly(line), line->maxLength()});
    line->setText(Q(pasted.text));
    line->setCursorPosition(pasted.start);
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
    return Q(behaviour::edit::CleanedPaste(U16(text), TakesDigitsOnly(field)));
}

void EditSelectAll(QWidget* window) {
    OnFocused(window, ComboSelectAll, [](auto* edit) { edit->selectAll(); });
}

void ComboUndo(QComboBox* box) {
    if (box->lineEdit())
        box->lineEdit()->undo();
}

void ComboCopy(QComboBox* box) {
    clipboard::SetText(Q(behaviour::edit::SelectedText(TextOf(ComboSelection(box)))));
}

void ComboCut(QComboBox* box) {
    const auto selection = TextOf(ComboSelection(box));
    // The clipboard first: when it cannot be written, the text stays as it was.
    clipboard::SetText(Q(behaviour::edit::SelectedText(selection)));
    const auto cut = behaviour::edit::CutFromCombo(selection);
    box->setCurrentText(Q(cut.text));
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(cut.start);
}

void ComboPaste(QComboBox* box) {
    ComboPasteFrom(box, QClipboard::Clipboard);
}

namespace {

void ComboPasteFrom(QComboBox* box, QClipboard::Mode mode) {
    if (!clipboard::HoldsText(mode))
        return;
    const auto pasted =
        behaviour::edit::PasteIntoCombo(TextOf(ComboSelection(box)), U16(clipboard::Text(mode)));
    box->setCurrentText(Q(pasted.text));
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(pasted.start);
}

} // namespace

void ComboSelectAll(QComboBox* box) {
    if (box->lineEdit())
        box->lineEdit()->selectAll();
}

QString KeepDigits(const QString& text) {
    return Q(behaviour::edit::KeepDigits(U16(text)));
}

} // namespace edition
