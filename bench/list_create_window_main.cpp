// list-create-window [--md5|--sha256] [--keys] PATH...: a checksum list made as the user makes
// it. Builds the real main window offscreen, names the files and folders to it as the command
// line does, chooses the algorithm in the creation window, presses "Créer", then "Enregistrer"
// once the files are read, and stops when the window says the list is saved. Prints that line,
// then "seconds SECONDS" from the paths handed over; the program's start is timed by the caller.
// With --keys, a user presses Down and Up in the window's rows every 20 ms from "Créer" to the
// list saved, and "keys COUNT most-ms MS median-ms MS" says how long the keys waited.
// Exit 0 when the list is saved.
#include "bench/key_player.hpp"
#include "bench/offscreen_window.hpp"
#include "window/list_creation_dialog.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Condition> void TurnUntil(Condition done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv) {
    QString algorithm = QStringLiteral("SHA-256");
    bool keys = false;
    std::vector<std::u16string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keys") == 0)
            keys = true;
        else if (std::strcmp(argv[i], "--md5") == 0)
            algorithm = QStringLiteral("MD5");
        else if (std::strcmp(argv[i], "--sha256") == 0)
            algorithm = QStringLiteral("SHA-256");
        else
            paths.push_back(QString::fromLocal8Bit(argv[i]).toStdU16String());
    }
    if (paths.empty()) {
        std::fputs("usage: list-create-window [--md5|--sha256] [--keys] PATH...\n", stderr);
        return 2;
    }
    bench::ChooseOffscreen();
    QApplication application(argc, argv);
    bool failed = false;
    bench::ReportErrors(failed);
    TF_Main window;
    bench::ShowMain(window);

    const auto start = std::chrono::steady_clock::now();
    window.CreateList(paths);
    QPointer<ListCreationDialog> creation =
        window.findChild<ListCreationDialog*>(QStringLiteral("F_ListCreation"));
    if (!creation) {
        std::fputs("list-create-window: no creation window\n", stderr);
        return 1;
    }
    auto* choice = creation->findChild<QComboBox*>(QStringLiteral("CB_Algorithm"));
    const int index = choice->findText(algorithm);
    if (index != choice->currentIndex()) {
        choice->setCurrentIndex(index);
        emit choice->activated(index); // as the user's choice reaches the window
    }
    std::unique_ptr<bench::KeyPlayer> player;
    if (keys) {
        creation->activateWindow();
        player = std::make_unique<bench::KeyPlayer>(creation);
    }
    creation->findChild<QPushButton*>(QStringLiteral("B_Start"))->click();
    if (player) // the user's keys walk the rows
        creation->findChild<QTableView*>(QStringLiteral("LV_Files"))->setFocus();
    TurnUntil([&] { return !creation || creation->ended() || failed; });
    if (!creation || failed)
        return 1;
    auto* saved = creation->findChild<QLabel*>(QStringLiteral("L_Saved"));
    creation->findChild<QPushButton*>(QStringLiteral("B_Save"))->click();
    TurnUntil([&] { return !creation || saved->isVisible() || failed; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!creation || failed)
        return 1;
    std::printf("%s\nseconds %.4f\n", qPrintable(saved->text()), seconds);
    if (player) {
        player->Stop();
        QCoreApplication::processEvents();
        bench::PrintWaits(player->waits());
    }
    F_Main = nullptr;
    return 0;
}
