#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn at its own size from the top-left corner, with its own transparency;
// neither stretched nor centred. It takes no input, so clicks fall through to the window.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

  public:
    explicit PictureBox(QWidget* parent = nullptr);
    QString picture() const { return source_; }
    void setPicture(const QString& source);
    const QPixmap& pixmap() const { return pixmap_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString source_;
    QPixmap pixmap_;
};
