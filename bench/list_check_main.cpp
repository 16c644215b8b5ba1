// list-check LIST [--keys]: a whole checksum list checked as the user checks it. Builds the real
// main window offscreen, hands it the list as a drop would, and times from there until the list
// window shows its summary. Prints the summary, then "seconds SECONDS". With --keys, a thread of
// its own plays a user pressing Down and Up in the list window every 20 ms, as the system
// delivers keys, from the moment the window opens until a second after the summary; then prints
// "keys COUNT most-ms MS median-ms MS": how long each key waited before the window took it.
// Exit 0 when every entry corresponds, 1 otherwise.
#include "bench/key_player.hpp"
#include "digest/native_path.hpp"
#include "bench/offscreen_window.hpp"
#include "window/list_check_window.hpp"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

int main(int argc, char** argv) {
    const bool keys = argc == 3 && std::strcmp(argv[2], "--keys") == 0;
    if (argc != 2 && !keys) {
        std::fputs("usage: list-check LIST [--keys]\n", stderr);
        return 2;
    }
    bench::ChooseOffscreen();
    QApplication application(argc, argv);
    bool failed = false; // what the window would show is written; the summary decides
    bench::ReportErrors(failed);
    TF_Main window;
    bench::ShowMain(window);

    const auto start = Clock::now();
    window.TakeOutsideFile(
        QString::fromStdU16String(digest::AbsolutePathText(digest::PathText(argv[1]))));
    while (window.lookingUp()) // the list is read on a worker
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QPointer<ListCheckWindow> check = window.findChild<ListCheckWindow*>();
    if (!check) {
        std::fprintf(stderr, "list-check: %s is no list that the list window checks\n", argv[1]);
        return 1;
    }
    std::unique_ptr<bench::KeyPlayer> player;
    if (keys) {
        check->activateWindow();
        player = std::make_unique<bench::KeyPlayer>(check);
    }
    auto* summary = check->findChild<QLabel*>(QStringLiteral("L_Summary"));
    while (check && check->checking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const QString text = summary->text();
    std::printf("%s\nseconds %.4f\n", qPrintable(text), seconds);
    if (player) {
        // A second more: what follows the summary counts too.
        QTimer::singleShot(1000, &application, &QCoreApplication::quit);
        application.exec();
        player->Stop();
        QCoreApplication::processEvents();
        bench::PrintWaits(player->waits());
    }
    F_Main = nullptr;
    return text.startsWith(QStringLiteral("Correspondent : ")) &&
                   text.endsWith(QStringLiteral("Ne correspondent pas : 0 · Absents : 0 · "
                                                "Illisibles : 0"))
               ? 0
               : 1;
}
