// window-check PATH [ROUNDS [DIGITS]]: the check as the user runs it. Builds the real main window
// offscreen, puts a checksum of DIGITS digits (32 unless told: 40, 56, 64, 96 or 128 check the
// other digests) and the path in its fields, and times each click of "Vérifier" until the digest
// is in its field and painted. Each round also times the digest core alone on the same file,
// without an observer, by the same algorithms (both for 128 digits), so that the difference is
// what the window's updates and painting cost; the processor time of the process (the check's worker and the window's thread) tells
// the same without the noise of other programs. Prints one line a round, "window SECONDS alone
// SECONDS updates COUNT window-cpu SECONDS alone-cpu SECONDS", then the digest.
#include "digest/algorithm.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_md5.hpp"
#include "digest/utf.hpp"
#include "bench/offscreen_window.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the whole process: the check's worker hashes, the window's thread draws.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: window-check PATH [ROUNDS [DIGITS]]\n", stderr);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    const int digits = argc > 3 ? std::atoi(argv[3]) : 32;
    const digest::AlgorithmSet algorithms = digest::CandidatesOfDigits(std::size_t(digits));
    if (digits <= 0 || algorithms.empty()) {
        std::fprintf(stderr, "window-check: no digest has %s digits\n", argv[3]);
        return 2;
    }
    bench::ChooseOffscreen();
    QApplication application(argc, argv);
    bool failed = false;
    bench::ReportErrors(failed);
    TF_Main window;
    int updates = 0;
    window.setProgressWatcher([&](DigestProgressDialog&) { ++updates; });
    bench::ShowMain(window);

    const QString path = QString::fromLocal8Bit(argv[1]);
    window.findChild<QLineEdit*>(QStringLiteral("E_Checksum"))
        ->setText(QString(digits, QLatin1Char('0')));
    window.findChild<QLineEdit*>(QStringLiteral("E_FileName"))->setText(path);
    auto* check = window.findChild<QPushButton*>(QStringLiteral("B_Check"));
    auto* shown = window.findChild<QLineEdit*>(QStringLiteral("E_FileHash"));
    if (!check->isEnabled()) {
        std::fprintf(stderr, "window-check: %s cannot be checked\n", argv[1]);
        return 1;
    }
    QCoreApplication::processEvents();

    for (int round = 0; round < rounds && !failed; ++round) {
        updates = 0;
        shown->clear();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        const double startCpu = ProcessSeconds();
        check->click();
        // The digest runs on the check's worker; the window's loop turns until its verdict.
        while (window.checkRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the digest painted, the progress window gone
        const double windowSeconds = SecondsSince(start);
        const double windowCpu = ProcessSeconds() - startCpu;
        if (shown->text().isEmpty())
            failed = true;

        const auto alone = Clock::now();
        const double aloneStartCpu = ProcessSeconds();
        if (digits == 32)
            digest::FileMd5(digest::Utf8ToUtf16(argv[1]));
        else
            digest::FileDigests(digest::Utf8ToUtf16(argv[1]), algorithms);
        const double aloneSeconds = SecondsSince(alone);
        const double aloneCpu = ProcessSeconds() - aloneStartCpu;
        std::printf("window %.4f alone %.4f updates %d window-cpu %.4f alone-cpu %.4f\n",
                    windowSeconds, aloneSeconds, updates, windowCpu, aloneCpu);
    }
    std::printf("digest %s\n", qPrintable(shown->text()));
    F_Main = nullptr;
    return failed ? 1 : 0;
}
