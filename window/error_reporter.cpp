#include "window/error_reporter.hpp"

#include "digest/digest_error.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace error_reporter {

namespace {

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

QString MessageOf(const std::exception& error) {
    if (const auto* digestError = dynamic_cast<const digest::Error*>(&error))
        return QString::fromStdU16String(digestError->message());
    return QString::fromUtf8(error.what());
}

} // namespace

QString ApplicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    name = name.left(name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

QString BoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void Report(const std::exception& error) {
    const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
    const QString text = BoxText(MessageOf(error));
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
