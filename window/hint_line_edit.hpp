#pragma once

#include <QLineEdit>

// A line edit whose grey hint shows only while it is empty and does not have the focus.
// The hint is kept as the field's accessible description, so it is never lost to a reader.
class HintLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint)

  public:
    explicit HintLineEdit(QWidget* parent = nullptr);
    QString hint() const { return accessibleDescription(); }
    void setHint(const QString& hint);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
