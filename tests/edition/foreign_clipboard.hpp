#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QtGui/private/qinternalmimedata_p.h>
#include <chrono>
#include <thread>

// What the clipboard holds when another program owns it, as the platform presents it: formats
// are asked of the owner, and the data is fetched from it on request. This one announces what
// it is given and delivers nothing, like an owner that has stopped answering; it counts the
// questions, each of which would wait on such an owner.
// With `unanswered` set, each question the owner leaves unanswered takes that long, as the
// platform waits for it: a request for an announced format, and, when the owner answers
// nothing at all (`silent`), every question, the platform asking for the formats again before
// each request since it has none yet.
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
    std::chrono::milliseconds unanswered{0};
    bool silent = false;

  protected:
    bool hasFormat_sys(const QString& mimeType) const override {
        return Formats().contains(mimeType);
    }
    QStringList formats_sys() const override { return Formats(); }
    QVariant retrieveData_sys(const QString& mimeType, QMetaType) const override {
        if (Formats().contains(mimeType))
            std::this_thread::sleep_for(unanswered);
        return {};
    }

  private:
    QStringList Formats() const {
        ++questions;
        if (!silent)
            return announced_;
        std::this_thread::sleep_for(unanswered);
        return {};
    }

    QStringList announced_;
};
