#include "window/error_reporter.hpp"

#include "behaviour/error_texts.hpp"

#include <QApplication>
#include <QMessageBox>
#include <stdexcept>
#include <utility>

namespace error_reporter {

namespace {

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

} // namespace

QString ApplicationTitle(const QString& executablePath) {
    return QString::fromStdU16String(behaviour::ApplicationTitle(executablePath.toStdU16String()));
}

QString BoxText(const QString& message) {
    return QString::fromStdU16String(behaviour::BoxText(message.toStdU16String()));
}

void Report(const std::exception& error) {
    Show(ApplicationTitle(QCoreApplication::applicationFilePath()),
         BoxText(QString::fromStdU16String(behaviour::MessageOf(error))));
}

void Show(const QString& title, const QString& text) {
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
