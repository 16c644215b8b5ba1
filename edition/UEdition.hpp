#pragma once

#include <QClipboard>
#include <QList>
#include <QString>
#include <stdexcept>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QWidget;

// Edit commands for whichever text field of a window has the focus, and the shared context
// menu that offers them. Stateless: every call reads the fields as they are at that moment.
// Fields: single-line edits (QLineEdit), memos (QPlainTextEdit, QTextEdit) and combo boxes;
// the line edit inside a combo or spin box is part of that control, not a field of its own.
namespace edition {

// The clipboard announced text that could not be had: the command stops before changing
// anything. Its message is the one the user is shown.
class ClipboardError : public std::runtime_error {
  public:
    explicit ClipboardError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The edit field or combo box among the window's descendants that has the keyboard focus, or
// that will have it when its window is next activated; none when the focus is elsewhere.
QWidget* FocusedEditControl(QWidget* window);

void EditUndo(QWidget* window);
void EditCut(QWidget* window);
void EditCopy(QWidget* window);
// Single-line fields get a cleaned paste: CR LF pairs removed, non-digits removed when the
// field takes digits only, the result cut to the field's maximum length, caret at the end.
// Raises ClipboardError, the field untouched, when announced text cannot be had.
void EditPaste(QWidget* window);
void EditSelectAll(QWidget* window);
// The paste of EditPaste into that field, from the clipboard or, for a middle click on desktops
// that have one, from the selection (a memo takes only the clipboard's, its own way). Every way
// of pasting into a field comes here; nothing happens in a disabled or read-only field.
void PasteInto(QWidget* field, QClipboard::Mode mode = QClipboard::Clipboard);
// What a single-line field takes of a pasted text: CR LF pairs removed, and only the digits
// when the field takes digits only.
QString CleanedForField(const QLineEdit* field, QString text);

void ComboUndo(QComboBox* box);
void ComboCut(QComboBox* box);
void ComboCopy(QComboBox* box);
void ComboPaste(QComboBox* box);
void ComboSelectAll(QComboBox* box);

// Only the digits 0 to 9 of the text, in their order.
QString KeepDigits(const QString& text);

// Gives the menu to the window's combo boxes with an edit part, single-line fields and memos,
// but not to those of another window it owns (a dialog). A disabled field shows no menu; the
// field asked for the menu takes the focus before the menu opens.
// In those fields the menu also takes the keyboard shortcuts of its entries, and the platform's
// other keys for the same commands (Shift+Insert for Ctrl+V): the menu's opening signal runs
// first, then the entry's action if it is enabled; the key is used up.
void AttachEditMenu(QWidget* window, QMenu* menu);

// Every action visible and enabled, then enabled by the focused field's state, found by the
// keywords "undo", "redo", "paste", "cut", "copy" and "select" in the action's object name.
void UpdateEditActions(QWidget* window, const QList<QAction*>& actions);

// The menu attached to a field, if any.
QMenu* AttachedEditMenu(const QWidget* field);

} // namespace edition
