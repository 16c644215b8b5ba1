#include "window/assistive_paste.hpp"

#include "edition/UEdition.hpp"
#include "window/accessible_controls.hpp"
#include "window/error_reporter.hpp"
#include "window/input_lock.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <exception>

namespace assistive_paste {

namespace {

// Where the bridge serves every accessible object, each at this path + "/" + its id.
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");

// The bridge's own connection to the accessibility bus, by the name it opens it with.
QDBusConnection BridgeConnection() {
    return QDBusConnection(QStringLiteral("a11y"));
}

// The served field a call's object path names, if any.
QLineEdit* FieldAt(const QString& path) {
    const QString prefix = kObjectsPath + u'/';
    if (!path.startsWith(prefix))
        return nullptr;
    bool number = false;
    const QAccessible::Id id = path.mid(prefix.size()).toUInt(&number);
    return number ? accessible_controls::ServedField(QAccessible::accessibleInterface(id))
                  : nullptr;
}

bool IsPasteCall(const QDBusMessage& message) {
    return message.type() == QDBusMessage::MethodCallMessage &&
           message.interface() == u"org.a11y.atspi.EditableText" &&
           message.member() == u"PasteText" && message.arguments().size() == 1;
}

// Stands at the bridge's path: takes the paste calls for served fields and hands every other
// call, and the description of the objects, to the bridge.
class PasteFirst : public QDBusVirtualObject {
  public:
    explicit PasteFirst(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override {
        return bridge_ ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (QLineEdit* field = IsPasteCall(message) ? FieldAt(message.path()) : nullptr) {
            const bool pasted = PasteAt(field, message.arguments().constFirst().toInt());
            connection.send(message.createReply(pasted));
            return true;
        }
        return bridge_ && bridge_->handleMessage(message, connection);
    }

  private:
    QPointer<QDBusVirtualObject> bridge_;
};

// The bridge registers its objects right after it turns accessibility on, so this runs a turn
// of the event loop later. Once in place it stays: the bridge registers them only once.
void StandBeforeTheBridge() {
    QDBusConnection connection = BridgeConnection();
    if (!connection.isConnected())
        return;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(kObjectsPath));
    if (!bridge || dynamic_cast<PasteFirst*>(bridge))
        return;
    connection.unregisterObject(kObjectsPath);
    auto* first = new PasteFirst(bridge);
    if (!connection.registerVirtualObject(kObjectsPath, first, QDBusConnection::SubPath)) {
        delete first;
        connection.registerVirtualObject(kObjectsPath, bridge, QDBusConnection::SubPath);
    }
}

class OnActivation : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QMetaObject::invokeMethod(qApp, StandBeforeTheBridge, Qt::QueuedConnection);
    }
};

// Shows the paste's error as any handler's, on the field's window, once the caller has its
// answer.
void ReportLater(QWidget* window, std::exception_ptr error) {
    QMetaObject::invokeMethod(
        window, [error] { Guarded([&] { std::rethrow_exception(error); }); }, Qt::QueuedConnection);
}

} // namespace

void Install() {
    static OnActivation observer; // for the rest of the run, as Qt's bridge
    QAccessible::installActivationObserver(&observer);
    if (QAccessible::isActive())
        observer.accessibilityActiveChanged(true);
}

bool PasteAt(QLineEdit* field, int position) {
    if (!field->isEnabled() || field->isReadOnly() || InputLock::Holds(field))
        return false;
    // The change handlers the paste runs show their own errors; this one is the clipboard's.
    std::exception_ptr error;
    try {
        field->deselect();
        field->setCursorPosition(std::clamp(position, 0, int(field->text().size())));
        edition::PasteInto(field, QClipboard::Clipboard);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        return true;
    ReportLater(field->window(), error);
    return false;
}

} // namespace assistive_paste
