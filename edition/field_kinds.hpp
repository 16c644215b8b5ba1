#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <type_traits>

class QComboBox;

// How the edit commands tell fields apart, and the selection each kind reports.
namespace edition::kinds {

bool IsInnerPart(const QWidget* widget); // the line edit of a combo or spin box
bool IsEditField(const QWidget* widget); // single-line field or memo
bool IsMemo(const QWidget* widget);
QLineEdit* SingleLine(QWidget* widget); // nullptr unless a single-line field
QComboBox* Combo(QWidget* widget);      // nullptr unless a combo box

// Calls visit with the edit field as its own type (QLineEdit, QPlainTextEdit or QTextEdit) and
// gives its result; otherwise when the widget is none of them.
template <typename Result, typename Visit>
Result VisitEditField(QWidget* field, Result otherwise, Visit visit) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return visit(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return visit(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(field))
        return visit(rich);
    return otherwise;
}

template <typename Field> constexpr bool kIsSingleLine = std::is_same_v<Field, QLineEdit*>;

struct Selection {
    QString text;   // the whole text
    int start = 0;  // first selected character, or the caret
    int length = 0; // number of selected characters
};
Selection EditSelection(QWidget* editField);
Selection ComboSelection(QComboBox* box);

bool IsReadOnly(QWidget* editField);
bool CanUndo(QWidget* editField);
bool CanRedo(QWidget* editField);

} // namespace edition::kinds
