#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QtGui/private/qinternalmimedata_p.h>

// What the clipboard holds when another program owns it, as the platform presents it: formats
// are asked of the owner, and the data is fetched from it on request. This one announces what
// it is given and delivers nothing, like an owner that has stopped answering; it counts the
// questions, each of which would wait on such an owner.
class ForeignClipboard : public QInternalMimeData {
  public:
    explicit ForeignClipboard(QStringList announced) : announced_(std::move(announced)) {}

    // Puts a new one on the desktop clipboard, which owns it from then on.
    static ForeignClipboard* Install(QStringList announced) {
        auto* data = new ForeignClipboard(std::move(announced));
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        return data;
    }

    mutable int questions = 0;

  protected:
    bool hasFormat_sys(const QString& mimeType) const override {
        ++questions;
        return announced_.contains(mimeType);
    }
    QStringList formats_sys() const override {
        ++questions;
        return announced_;
    }
    QVariant retrieveData_sys(const QString&, QMetaType) const override { return {}; }

  private:
    QStringList announced_;
};
