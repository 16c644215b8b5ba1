#include "window/error_reporter.hpp"

#include "digest/digest_error.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>

namespace error_reporter {

namespace {

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

// Everything runs on the window's one thread.
int depth = 0;           // handlers running, one inside the other
std::exception_ptr held; // the error of a nested handler, on its way out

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

HandlerScope::HandlerScope() noexcept : outermost_(depth++ == 0) {}

HandlerScope::~HandlerScope() {
    --depth;
}

bool HandlerScope::Abandoned() const noexcept {
    return held != nullptr;
}

void HandlerScope::Fail(std::exception_ptr error) noexcept {
    if (!outermost_) {
        if (!held)
            held = error;
        return;
    }
    held = nullptr;
    const SeparateLoop box; // the box's loop runs handlers of its own
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& raised) {
        Report(raised);
    } catch (...) {
        Report(std::runtime_error("Erreur inconnue"));
    }
}

void RaiseNested() {
    if (held)
        std::rethrow_exception(std::exchange(held, nullptr));
}

SeparateLoop::SeparateLoop() noexcept
    : depth_(std::exchange(depth, 0)), held_(std::exchange(held, nullptr)) {}

SeparateLoop::~SeparateLoop() {
    depth = depth_;
    held = held_;
}

} // namespace error_reporter
