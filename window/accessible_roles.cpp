/*
 * Installs, once, a factory that gives picture boxes and the main window a fixed role and leaves
 * other objects to Qt.
 */
#include "window/accessible_roles.hpp"

#include "window/picture_box.hpp"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* RoleFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<PictureBox*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Qt asks again for each base class's name, so a derived window matches too.
    if (className == QLatin1String("TF_Main"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void ServeAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
