#pragma once

#include <QLabel>

// A label of plain text that wraps at word boundaries and, where a word is wider than the
// box (a long file name without blanks), anywhere inside that word, so that nothing is cut
// at the right edge. The block of lines keeps the label's alignment.
class WrapAnywhereLabel : public QLabel {
    Q_OBJECT

  public:
    explicit WrapAnywhereLabel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
