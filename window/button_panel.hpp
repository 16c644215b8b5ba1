#pragma once

#include <QWidget>

// A band that paints its own button-shadow colour, whatever the desktop's theme.
class ButtonPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ButtonPanel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
