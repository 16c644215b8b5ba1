#pragma once

#include <QLabel>

// One line of plain text that, when wider than the label, loses its middle to "…"; the
// whole text is then in its tooltip and its accessible name. Its width comes from its layout,
// never from its text.
class MiddleElidedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit MiddleElidedLabel(const QString& text, QWidget* parent = nullptr);
    const QString& fullText() const { return full_; }
    void setFullText(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Elide();

    QString full_;
};
