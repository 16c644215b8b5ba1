#pragma once

#include <QRadioButton>

// A radio button of an exclusive group whose Tab stop is always the selected button. Qt moves
// the group's Tab stop to whichever button takes the focus, so a press released away from an
// unselected button left Tab on that button and never on the selected one.
class ModeButton : public QRadioButton {
    Q_OBJECT

  public:
    explicit ModeButton(QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    void KeepTabStopOnSelected();
};
