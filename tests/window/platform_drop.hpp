#pragma once

#include "window/FMain.hpp"

#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

// Drags the data over the control and drops it, routed as the platform routes a drop; true
// when the drop was taken. What the main window reads of a dropped file (on a worker) is read
// before it returns. Needs Qt6::GuiPrivate.
inline bool DropOn(QWidget* control, const QMimeData& data) {
    QWindow* window = control->window()->windowHandle();
    const QPoint at = control->mapTo(control->window(), control->rect().center());
    const auto drag =
        QWindowSystemInterface::handleDrag(window, &data, at, Qt::CopyAction, Qt::LeftButton, {});
    if (!drag.isAccepted())
        return false;
    const bool taken =
        QWindowSystemInterface::handleDrop(window, &data, at, Qt::CopyAction, Qt::LeftButton, {})
            .isAccepted();
    if (auto* main = qobject_cast<TF_Main*>(control->window()))
        (void)QTest::qWaitFor([main] { return !main->lookingUp(); }, 60000);
    return taken;
}
