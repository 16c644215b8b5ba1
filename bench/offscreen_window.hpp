#pragma once
// The real main window for the benchmarks: offscreen unless the caller chose a platform, the
// offscreen platform's warnings left out, and what the window would show in its error box written
// to the standard error.
#include "window/FMain.hpp"
#include "window/error_reporter.hpp"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

namespace bench {

// The offscreen platform warns about what it cannot do for a window; only real trouble is shown.
inline void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Before the application is made.
inline void ChooseOffscreen() {
    qInstallMessageHandler(QuietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Once the application is made: errors go to the standard error, and `failed` says there was one.
inline void ReportErrors(bool& failed) {
    error_reporter::SetSink([&failed](const QString&, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    });
}

// The window shown, as the program shows it, and its first events handled.
inline void ShowMain(TF_Main& window) {
    F_Main = &window;
    window.show();
    QCoreApplication::processEvents();
}

} // namespace bench
