#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

// How the edit commands tell fields apart, and the selection each kind reports.
namespace edition::kinds {

bool IsInnerPart(const QWidget* widget); // the line edit of a combo or spin box
bool IsEditField(const QWidget* widget); // single-line field or memo
bool IsMemo(const QWidget* widget);
QLineEdit* SingleLine(QWidget* widget); // nullptr unless a single-line field
QComboBox* Combo(QWidget* widget);      // nullptr unless a combo box

struct Selection {
    QString text;   // the whole text
    int start = 0;  // first selected character, or the caret
    int length = 0; // number of selected characters
};
Selection EditSelection(QWidget* editField);
Selection ComboSelection(QComboBox* box);

bool IsReadOnly(const QWidget* editField);
bool CanUndo(const QWidget* editField);
bool CanRedo(const QWidget* editField);

} // namespace edition::kinds
