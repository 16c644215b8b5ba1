#include "behaviour/edit_text.hpp"
#include "edition/UEdition.hpp"
#include "edition/clipboard_text.hpp"
#include "edition/field_kinds.hpp"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <optional>

namespace edition {

using namespace kinds;

namespace {

const char* const kMenuProperty = "editMenu";

// Shows the menu on a context-menu request, and takes the keys of its entries' shortcuts.
// One router per menu, installed on every attached field (and on the parts of a field that
// receive its events: a memo's viewport, a combo box's line edit).
class EditMenuRouter : public QObject {
  public:
    explicit EditMenuRouter(QMenu* menu) : QObject(menu), menu_(menu) {
        setObjectName(QStringLiteral("EditMenuRouter"));
    }

    static EditMenuRouter* Of(QMenu* menu) {
        // Without Q_OBJECT, findChild<EditMenuRouter*> would match any child: look by name.
        for (QObject* child : menu->findChildren<QObject*>(QStringLiteral("EditMenuRouter"),
                                                           Qt::FindDirectChildrenOnly))
            if (auto* router = dynamic_cast<EditMenuRouter*>(child))
                return router;
        return new EditMenuRouter(menu);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ContextMenu:
            return ShowMenu(watched, static_cast<QContextMenuEvent*>(event));
        case QEvent::ShortcutOverride:
            if (EntryFor(static_cast<QKeyEvent*>(event))) {
                event->accept(); // the key comes to this field, not to any other shortcut
                return true;
            }
            return false;
        case QEvent::KeyPress:
            return RunEntry(static_cast<QKeyEvent*>(event));
        default:
            return QObject::eventFilter(watched, event);
        }
    }

  private:
    // The entry of the key: its shortcut, or another of the platform's keys for the same
    // command (Shift+Insert pastes as Ctrl+V does), which the field would take for its own.
    QAction* EntryFor(const QKeyEvent* key) const {
        const QKeySequence pressed(key->keyCombination().key() |
                                   (key->modifiers() & ~Qt::KeypadModifier));
        for (QAction* action : menu_->actions())
            if (!action->isSeparator() && !action->shortcut().isEmpty() &&
                (action->shortcut() == pressed || SameCommand(*key, action->shortcut())))
                return action;
        return nullptr;
    }

    static bool SameCommand(const QKeyEvent& key, const QKeySequence& shortcut) {
        static constexpr QKeySequence::StandardKey kCommands[] = {
            QKeySequence::Undo, QKeySequence::Redo,  QKeySequence::Cut,
            QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll};
        for (const QKeySequence::StandardKey command : kCommands)
            if (key.matches(command) && QKeySequence::keyBindings(command).contains(shortcut))
                return true;
        return false;
    }

    bool ShowMenu(QObject* watched, const QContextMenuEvent* event) {
        QWidget* field = qobject_cast<QWidget*>(watched);
        while (field && !AttachedEditMenu(field)) // a memo's viewport, a combo box's line edit
            field = field->parentWidget();
        // A disabled control shows no menu: the request goes on as Qt routes it.
        if (!field || !field->isEnabled())
            return false;
        // The field asked for the menu takes the focus first, so that the states are its own.
        field->setFocus(Qt::MouseFocusReason);
        menu_->popup(event->globalPos());
        return true;
    }

    bool RunEntry(const QKeyEvent* key) {
        QAction* entry = EntryFor(key);
        if (!entry)
            return false;
        // The opening signal brings the entries' states up to date for this very field. The
        // clipboard's answer to it serves the paste too, within the one round's time.
        const clipboard::Round round;
        QPointer<QAction> guard(entry);
        emit menu_->aboutToShow();
        if (guard && guard->isEnabled())
            guard->trigger();
        return true;
    }

    QMenu* menu_;
};

void Attach(QWidget* field, QMenu* menu) {
    EditMenuRouter* router = EditMenuRouter::Of(menu);
    QList<QWidget*> parts{field};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        parts.append(area->viewport());
    if (auto* box = Combo(field); box && box->lineEdit())
        parts.append(box->lineEdit());
    if (QMenu* previous = AttachedEditMenu(field); previous && previous != menu)
        for (QWidget* part : parts)
            part->removeEventFilter(EditMenuRouter::Of(previous));
    field->setProperty(kMenuProperty, QVariant::fromValue(QPointer<QMenu>(menu)));
    for (QWidget* part : parts) {
        part->setContextMenuPolicy(Qt::DefaultContextMenu);
        part->removeEventFilter(router);
        part->installEventFilter(router);
    }
}

// The focused field as the availability rules see it.
behaviour::edit::FocusedField Focused(QWidget* field) {
    QComboBox* box = Combo(field);
    const Selection selection = box ? ComboSelection(box) : EditSelection(field);
    behaviour::edit::FocusedField focused;
    focused.kind = box             ? behaviour::edit::FieldKind::Combo
                   : IsMemo(field) ? behaviour::edit::FieldKind::Memo
                                   : behaviour::edit::FieldKind::SingleLine;
    focused.text = {selection.text.toStdU16String(), selection.start, selection.length};
    focused.canUndo = !box && CanUndo(field);
    focused.canRedo = !box && CanRedo(field);
    return focused;
}

} // namespace

QMenu* AttachedEditMenu(const QWidget* field) {
    return field ? field->property(kMenuProperty).value<QPointer<QMenu>>().data() : nullptr;
}

void AttachEditMenu(QWidget* window, QMenu* menu) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window's own fields only: a dialog it owns (an open-file dialog) keeps its own menus.
    widgets.removeIf(
        [window](const QWidget* widget) { return widget->window() != window->window(); });
    for (QWidget* widget : widgets)
        if (QComboBox* box = Combo(widget); box && box->isEditable())
            Attach(box, menu);
    for (QWidget* widget : widgets)
        if (IsEditField(widget))
            Attach(widget, menu);
}

void UpdateEditActions(QWidget* window, const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        action->setVisible(true);
        action->setEnabled(true);
    }
    QWidget* field = FocusedEditControl(window);
    if (!field)
        return;
    const std::optional<behaviour::edit::FocusedField> focused = Focused(field);
    // The clipboard is asked at most once per update, however many entries depend on it.
    std::optional<bool> holdsText;
    const auto clipboardHoldsText = [&holdsText] {
        if (!holdsText)
            holdsText = clipboard::HoldsText();
        return *holdsText;
    };
    for (QAction* action : actions)
        action->setEnabled(behaviour::edit::ActionEnabled(action->objectName().toStdU16String(),
                                                          focused, clipboardHoldsText));
}

} // namespace edition
