/*
 * Fills the whole widget with the Dark colour of its palette.
 */
#include "window/button_panel.hpp"

#include <QPainter>

ButtonPanel::ButtonPanel(QWidget* parent) : QWidget(parent) {}

void ButtonPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().color(QPalette::Dark));
}
