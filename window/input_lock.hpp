#pragma once

#include <QObject>

class QWidget;

// While it lives, its window takes no input of any kind: keys, mouse buttons and wheel,
// shortcuts, context menus, drops (refused, so that the drag shows it cannot drop), requests to
// close it, and changes through the accessibility interface (the window's own accessible
// controls ask Holds). Nothing is kept for later: what arrives meanwhile is dropped. Other
// windows, such as a progress window, still take theirs.
class InputLock : public QObject {
  public:
    // Whether a request to close the window still reaches it.
    enum class Closing { Refused, Allowed };
    explicit InputLock(QWidget* window, Closing closing = Closing::Refused);
    ~InputLock() override;
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

    // Whether the window the object belongs to is locked now.
    static bool Holds(const QObject* object);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const QWidget* window_; // outlives the lock
    Closing closing_;
};
