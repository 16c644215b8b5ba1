/*
 * Puts an event filter on a button that turns Return or Enter into a click. The filter is the
 * button's child, so it is destroyed with it.
 */
#include "window/enter_presses.hpp"

#include <QKeyEvent>
#include <QPushButton>

namespace {

class EnterPresses : public QObject {
  public:
    explicit EnterPresses(QPushButton* button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl, Shift
        // or Alt the key goes on to the button.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // A held key presses once, not at the keyboard's repeat rate.
        if (!key->isAutoRepeat() && button_->isEnabled())
            button_->click();
        return true;
    }

  private:
    QPushButton* button_;
};

} // namespace

void PressOnEnter(QPushButton* button) {
    new EnterPresses(button);
}
