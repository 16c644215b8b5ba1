/*
 * Drops the input of chosen windows through an event filter on the whole application. Each lock
 * adds its window to one shared list and takes it out when destroyed; the filter asks Holds
 * whether an event's receiver belongs to a listed window.
 */
#include "window/input_lock.hpp"

#include <QCoreApplication>
#include <QDropEvent>
#include <QList>
#include <QWidget>
#include <QWindow>

namespace {

QList<const QWidget*>& LockedWindows() {
    static QList<const QWidget*> windows; // the window's one thread only
    return windows;
}

// Stops at the nearest widget. A dialog is its own window(), so one opened over a locked window
// keeps its input.
const QWidget* WindowOf(const QObject* object) {
    for (; object; object = object->parent()) // an action or a shortcut belongs to a widget
        if (object->isWidgetType())
            return static_cast<const QWidget*>(object)->window();
    return nullptr;
}

// The types listed are those that isInputEvent() does not cover.
bool IsInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return event->isInputEvent(); // keys, mouse, wheel, touch, tablet, context menus
    }
}

} // namespace

InputLock::InputLock(QWidget* window, Closing closing) : window_(window), closing_(closing) {
    LockedWindows().append(window);
    QCoreApplication::instance()->installEventFilter(this);
}

InputLock::~InputLock() {
    // Removes one entry: a window locked twice is listed twice and stays locked until both locks
    // are gone.
    LockedWindows().removeOne(window_);
}

bool InputLock::Holds(const QObject* object) {
    // Qt delivers native input to the QWindow before the widget, so both have to be recognised.
    if (const auto* platformWindow = qobject_cast<const QWindow*>(object)) {
        for (const QWidget* window : LockedWindows())
            if (window->windowHandle() == platformWindow)
                return true;
        return false;
    }
    const QWidget* window = WindowOf(object);
    return window && LockedWindows().contains(window);
}

bool InputLock::eventFilter(QObject* watched, QEvent* event) {
    if (!IsInput(event) || !Holds(watched))
        return false;
    if (event->type() == QEvent::Close && closing_ == Closing::Allowed)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
        event->ignore();
        break;
    case QEvent::ShortcutOverride:
        event->accept(); // taken as a plain key, which is dropped: no shortcut runs
        break;
    default:
        event->ignore(); // a close request is refused
        break;
    }
    // True ends the delivery here; ignoring the event alone would still let the receiver see it.
    return true;
}
