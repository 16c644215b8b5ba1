#pragma once

#include <QToolButton>

// A framed button showing a glyph bitmap: it never takes the focus, the colour of the bitmap's
// bottom-left pixel is see-through, and a bitmap twice as wide as high holds two glyphs, the
// second being the one shown while the button is disabled. Under a dark palette the glyph is
// made to stand out from the button.
class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)

  public:
    explicit SpeedButton(QWidget* parent = nullptr);
    QString glyph() const { return glyph_; }
    void setGlyph(const QString& source);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QString glyph_;
};
