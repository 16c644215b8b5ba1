/*
 * Gives assistive tools their own interfaces to the line edits and buttons of chosen windows, so
 * that a locked window refuses their changes. Serve puts a window on a shared list and installs
 * Factory once; when Qt asks Factory for an object's interface, it answers with a Field or a
 * Button if the object's window is on that list. Reads are answered from the widget's present
 * state, with hidden text masked or withheld. Changes ask InputLock first, and a Field's text
 * changes all end in Edit, which also needs the field enabled and writable.
 */
#include "window/accessible_controls.hpp"

#include "edition/UEdition.hpp"
#include "window/input_lock.hpp"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>

#if QT_CONFIG(accessibility_atspi_bridge)
#include "window/assistive_paste.hpp"
#endif

namespace accessible_controls {

namespace {

bool Refuses(const QWidget* control) {
    return InputLock::Holds(control);
}

// One object plays three parts: the widget's interface, its text and its editable text. Qt reaches
// the last two through interface_cast.
class Field : public QAccessibleWidget,
              public QAccessibleTextInterface,
              public QAccessibleEditableTextInterface {
  public:
    explicit Field(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // Outside Normal mode the value is one star per character, so "abc" reads as "***". With
    // NoEcho, shown stays empty and the base class answers, so not even the length is told here.
    QString text(QAccessible::Text kind) const override {
        QString shown;
        if (kind == QAccessible::Value && field()->echoMode() == QLineEdit::Normal)
            shown = field()->text();
        else if (kind == QAccessible::Value && field()->echoMode() != QLineEdit::NoEcho)
            shown = QString(field()->text().size(), u'*');
        return shown.isEmpty() ? QAccessibleWidget::text(kind) : shown;
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::setText(kind, text);
        // Cleaned before it is validated, so the validator judges the text that would be written.
        QString accepted = edition::CleanedForField(field(), text);
        int position = 0;
        // An Intermediate result is refused as well as an Invalid one. The validator may alter
        // accepted through its reference, and the altered text is what Edit gets.
        if (field()->validator() &&
            field()->validator()->validate(accepted, position) != QValidator::Acceptable)
            return;
        Edit(accepted);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = Editable();
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // The result is a void pointer, so each cast must first select the right base: the bases lie
    // at different addresses within the object, and returning this unconverted would give the
    // caller the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Covers the inherited actions too, such as taking the focus.
    void doAction(const QString& action) override {
        if (!Refuses(widget()))
            QAccessibleWidget::doAction(action);
    }

    // Reading.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // A line edit has at most one selection, number 0; any other index reports 0 and 0.
        if (index != 0)
            return;
        *start = field()->selectionStart();
        *end = *start + int(field()->selectedText().size());
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    int cursorPosition() const override { return field()->cursorPosition(); }
    // The end is exclusive: 2 to 5 of "abcdef" gives "cde". Hidden text is withheld altogether
    // here, without stars.
    QString text(int start, int end) const override {
        if (start > end || field()->echoMode() != QLineEdit::Normal)
            return QString();
        return field()->text().mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        if (!Readable(start, end))
            return QString();
        // Qt's implementation finds the boundaries by calling this class's text and
        // characterCount, so it needs no access to the field.
        return QAccessibleTextInterface::textBeforeOffset(Offset(offset), boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        if (!Readable(start, end))
            return QString();
        return QAccessibleTextInterface::textAfterOffset(Offset(offset), boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (!Readable(start, end))
            return QString();
        return QAccessibleTextInterface::textAtOffset(Offset(offset), boundary, start, end);
    }
    // Counts what is displayed: the mask characters of a password, and nothing under NoEcho.
    int characterCount() const override { return int(field()->displayText().size()); }
    // From where the caret is drawn, by the widths of the characters in between.
    QRect characterRect(int offset) const override {
        const QString shown = field()->displayText();
        if (offset < 0 || offset >= shown.size())
            return QRect();
        const QFontMetrics metrics(field()->font());
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Measuring from the caret keeps the result right when long text is scrolled sideways.
        // With the caret at x 30 after three characters 24 wide, and a first character 8 wide,
        // offset 1 lies at 30 + 8 - 24 = 14.
        const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
        const QRect box(x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                        metrics.height());
        // Assistive tools work in screen coordinates; offsetAtPoint converts the other way.
        return box.translated(field()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset; // a line edit has no text attributes
        return QString();
    }

    // Selection and caret: input too, so refused while the window takes none.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0 && !Refuses(widget()))
            field()->deselect();
    }
    // Callers give an end, QLineEdit wants a length: 2 to 5 becomes three characters from 2.
    void setSelection(int index, int start, int end) override {
        if (index == 0 && !Refuses(widget()))
            field()->setSelection(start, end - start);
    }
    void setCursorPosition(int position) override {
        if (!Refuses(widget()))
            field()->setCursorPosition(position);
    }
    void scrollToSubstring(int start, int end) override {
        if (Refuses(widget()))
            return;
        // The field scrolls to keep its caret in view, so visiting the end and then the start
        // brings the substring in and leaves the caret at its start. Moving the caret is why a
        // locked window refuses this.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }

    // Editing.
    void deleteText(int start, int end) override {
        // Works on a copy of the text, which reaches the field only if Edit accepts it: removing 1
        // to 3 from "abcd" writes "ad".
        Edit(field()->text().remove(start, end - start));
    }
    // What comes in is cleaned as a paste is: a reader's paste arrives here as an insertion.
    void insertText(int offset, const QString& text) override {
        Edit(field()->text().insert(offset, edition::CleanedForField(field(), text)));
    }
    void replaceText(int start, int end, const QString& text) override {
        Edit(field()->text().replace(start, end - start, edition::CleanedForField(field(), text)));
    }

    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

  private:
    // As from the keyboard: a read-only or disabled (greyed) field takes no edit.
    bool Editable() const { return !field()->isReadOnly() && field()->isEnabled(); }

    // The one place where this class writes the field's text. QLineEdit's setText replaces the
    // whole text, moves the caret to the end and clears the undo history.
    void Edit(const QString& text) {
        if (Editable() && !Refuses(widget()))
            field()->setText(text);
    }

    // When the text is hidden, sets both bounds to -1, so callers can return an empty string at
    // once.
    bool Readable(int* start, int* end) const {
        if (field()->echoMode() == QLineEdit::Normal)
            return true;
        *start = *end = -1;
        return false;
    }
    // An offset of -2 means the caret: with the caret at 4, -2 becomes 4, while 7 stays 7.
    int Offset(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// Serves push buttons, tool buttons, check boxes and radio buttons alike; what differs between
// them is decided by casts and by whether the button is checkable.
class Button : public QAccessibleWidget {
  public:
    explicit Button(QAbstractButton* button) : QAccessibleWidget(button) {
        // Chosen once, at construction, so a button should be made checkable before its interface
        // is first asked for.
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                                   : QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override {
        QString said;
        if (kind == QAccessible::Name) {
            said = widget()->accessibleName();
            if (said.isEmpty())
                said = WithoutMarkers(button()->text());
        } else if (kind == QAccessible::Accelerator) {
            // Only a default push button answers with Enter; other buttons fall through to the
            // base class.
            const auto* push = qobject_cast<const QPushButton*>(button());
            if (push && push->isDefault())
                said = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
        }
        return said.isEmpty() ? QAccessibleWidget::text(kind) : said;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        const auto* box = qobject_cast<const QCheckBox*>(b);
        state.checkStateMixed = box && box->checkState() == Qt::PartiallyChecked;
        state.pressed = b->isDown();
        const auto* push = qobject_cast<const QPushButton*>(b);
        state.defaultButton = push && push->isDefault();
        const auto* tool = qobject_cast<const QToolButton*>(b);
        state.hotTracked = tool && tool->autoRaise();
        return state;
    }

    // Goes by behaviour, not class: a checkable push button is presented as a check box, or as a
    // radio button if it is auto-exclusive.
    QAccessible::Role role() const override {
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    // A disabled button offers no action at all, not even the base class's; doAction refuses it
    // likewise.
    QStringList actionNames() const override {
        QStringList names;
        if (!widget()->isEnabled())
            return names;
        names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled() || Refuses(widget()))
            return;
        // A tool button's click runs its handlers before this returns. Other buttons use
        // animateClick, which shows the button pressed and clicks a moment later, so the caller is
        // not held by what the click opens.
        if (action == pressAction() && qobject_cast<QToolButton*>(button()))
            button()->click();
        else if (action == pressAction())
            button()->animateClick();
        else if (action == toggleAction())
            button()->toggle();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction())
            return {button()->shortcut().toString()};
        return {};
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    // "&&" stands for "&"; a single "&" marks the next letter as the accelerator.
    static QString WithoutMarkers(const QString& text) {
        QString plain;
        // "&Copy && paste" becomes "Copy & paste": each marker is skipped and the character after
        // it is kept, whatever it is. An "&" at the very end has no successor and stays.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'&' && i + 1 < text.size())
                ++i;
            plain += text[i];
        }
        return plain;
    }
};

// Entries are only compared, never dereferenced, so a window already being destroyed can still be
// looked up.
QList<const QObject*>& ServedWindows() {
    static QList<const QObject*> windows; // the window's one thread only
    return windows;
}

// Such buttons are left to Qt, since Button knows nothing of menus.
bool HasMenu(const QAbstractButton* button) {
    const auto* push = qobject_cast<const QPushButton*>(button);
    const auto* tool = qobject_cast<const QToolButton*>(button);
    return (push && push->menu()) || (tool && tool->menu());
}

// Asked for each object's class and then each of its base classes, before Qt's own factory.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null passes the object on to Qt's other factories, so windows that were not served keep
    // their usual interfaces.
    if (!widget || !ServedWindows().contains(widget->window()))
        return nullptr;
    // A spin box's line edit is part of the spin box, which Qt serves.
    if (auto* field = qobject_cast<QLineEdit*>(widget);
        field && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
        return new Field(field);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !HasMenu(button))
        return new Button(button);
    return nullptr;
}

} // namespace

// Qt keeps an object's interface once it is made, so a control queried before its window is listed
// would keep the one it got.
void Serve(QWidget* window) {
    // The static's initialiser runs on the first call only, while each call still lists its
    // window.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
#if QT_CONFIG(accessibility_atspi_bridge)
        assistive_paste::Install();
#endif
        return true;
    }();
    (void)installed;
    ServedWindows().append(window);
    // Without this, a later window allocated at the same address would pass for a served one.
    QObject::connect(window, &QObject::destroyed, [window] { ServedWindows().removeAll(window); });
}

// The cast also yields null for a null interface. The field is returned even when locked or
// read-only, so a caller that edits it must check that itself.
QLineEdit* ServedField(QAccessibleInterface* control) {
    auto* field = dynamic_cast<Field*>(control);
    return field ? field->field() : nullptr;
}

} // namespace accessible_controls
