/*
 * Loads the pixmap once, when the source is set, so that each paint only draws the kept copy.
 */
#include "window/picture_box.hpp"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::setPicture(const QString& source) {
    source_ = source;
    pixmap_ = QPixmap(source);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}
