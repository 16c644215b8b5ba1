/*
 * Shows an error in a modal box, or hands its texts to a sink when one is set. ShowError of the
 * shared box and direct callers both end in Show, where that choice is made.
 */
#include "window/error_reporter.hpp"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace error_reporter {

namespace {

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

class QtErrorBox final : public behaviour::ErrorBox {
  public:
    void ShowError(const std::u16string& title, const std::u16string& text) override {
        Show(QString::fromStdU16String(title), QString::fromStdU16String(text));
    }
    std::u16string ProgramPath() const override {
        return QCoreApplication::applicationFilePath().toStdU16String();
    }
};

} // namespace

behaviour::ErrorBox& ApplicationBox() {
    static QtErrorBox box;
    return box;
}

void Show(const QString& title, const QString& text) {
    // With a sink the call returns without waiting for the user; exec() below blocks until the box
    // is dismissed.
    if (CurrentSink()) {
        CurrentSink()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // paths and system texts, never read as markup
    box.exec();
}

void SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

} // namespace error_reporter
