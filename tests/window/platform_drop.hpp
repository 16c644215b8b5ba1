#pragma once

#include <QMimeData>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

// Drags the data over the control and drops it, routed as the platform routes a drop; true
// when the drop was taken. Needs Qt6::GuiPrivate.
inline bool DropOn(QWidget* control, const QMimeData& data) {
    QWindow* window = control->window()->windowHandle();
    const QPoint at = control->mapTo(control->window(), control->rect().center());
    const auto drag =
        QWindowSystemInterface::handleDrag(window, &data, at, Qt::CopyAction, Qt::LeftButton, {});
    if (!drag.isAccepted())
        return false;
    return QWindowSystemInterface::handleDrop(window, &data, at, Qt::CopyAction, Qt::LeftButton, {})
        .isAccepted();
}
