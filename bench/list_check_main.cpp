// list-check LIST: a whole checksum list checked as the user checks it. Builds the real main
// window offscreen, hands it the list as a drop would, and times from there until the list
// window shows its summary. Prints the summary, then "seconds SECONDS". Exit 0 when every entry
// corresponds, 1 otherwise.
#include "digest/native_path.hpp"
#include "window/FMain.hpp"
#include "window/error_reporter.hpp"
#include "window/list_check_window.hpp"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <chrono>
#include <cstdio>

namespace {

// The offscreen platform warns about what it cannot do for a window; only real trouble is shown.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: list-check LIST\n", stderr);
        return 2;
    }
    qInstallMessageHandler(QuietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    error_reporter::SetSink([](const QString&, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    TF_Main window;
    F_Main = &window;
    window.show();
    QCoreApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    window.TakeOutsideFile(
        QString::fromStdU16String(digest::AbsolutePathText(digest::PathText(argv[1]))));
    QPointer<ListCheckWindow> check = window.findChild<ListCheckWindow*>();
    if (!check) {
        std::fprintf(stderr, "list-check: %s is no list that the list window checks\n", argv[1]);
        return 1;
    }
    auto* summary = check->findChild<QLabel*>(QStringLiteral("L_Summary"));
    while (check && check->checking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QString text = summary->text();
    std::printf("%s\nseconds %.4f\n", qPrintable(text), seconds);
    F_Main = nullptr;
    return text.startsWith(QStringLiteral("Correspondent : ")) &&
                   text.endsWith(QStringLiteral("Ne correspondent pas : 0 · Absents : 0 · "
                                                "Illisibles : 0"))
               ? 0
               : 1;
}
