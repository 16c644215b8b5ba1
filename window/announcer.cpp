#include "window/announcer.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char* const kAnnouncerName = "announcer";

// Draws nothing and takes nothing: it exists for assistive tools only.
class Announcer : public QWidget {
  public:
    explicit Announcer(QWidget* window) : QWidget(window) {
        setObjectName(QString::fromLatin1(kAnnouncerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

// Screen readers speak an object of the notification role when it becomes showing; a name
// change on a label that has no focus is not spoken.
QAccessibleInterface* NotificationFactory(const QString&, QObject* object) {
    auto* announcer = dynamic_cast<Announcer*>(object);
    return announcer ? new QAccessibleWidget(announcer, QAccessible::Notification) : nullptr;
}

Announcer* AnnouncerOf(QWidget* window) {
    for (QObject* child : window->children()) {
        if (auto* announcer = dynamic_cast<Announcer*>(child))
            return announcer;
    }
    static const bool installed = [] {
        QAccessible::installFactory(NotificationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    return new Announcer(window);
}

} // namespace

void Announce(QWidget* from, const QString& text) {
    if (!from || text.isEmpty())
        return;
    Announcer* announcer = AnnouncerOf(from->window());
    // Hidden first, so that a second announcement, even of the same text, appears anew.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}
