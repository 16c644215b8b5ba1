// The program ends at once when its window closes, even while the system holds a read (a stalled
// share): the single check and the list check. Each case runs in a child process of this test,
// which holds a read, closes the window and returns from main as the program does; the parent
// times the child from the close to its end.
#include "digest/file_md5.hpp"
#include "support/scripted_reads.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

namespace {

// How long a held read lasts at most (SlowReads): a process that waits for it lives that long.
constexpr qint64 kHeldFor = std::chrono::milliseconds(SlowReads::kHoldAtMost).count();

// The child: a window, a held read, the close. Prints "closing" just before the window closes.
int Child(const QString& which) {
    // The third read is held; the hold outlives the window, as a stalled share's does.
    SlowReads reads(std::chrono::milliseconds(0), 2);
    SampleFiles files;
    const QString second = files.write("b.bin", QByteArray(64 * 4096, 'b'));
    WindowFixture f;
    if (which == "single") {
        f.click(f.radio("RB_Calc"));
        f.type("E_FileName", second);
        f.button("B_Check")->click();
        // Cancelled once its progress shows, which it does while the read is held.
        if (!QTest::qWaitFor([&] { return f.window->findChild<DigestProgressDialog*>(); }, 3000))
            return 3;
        f.window->findChild<DigestProgressDialog*>()->cancelButton()->click();
    } else {
        const QString list =
            files.write("liste.md5", QByteArray(SampleFiles::kAbcMd5) + "  abc.txt\n" +
                                         QByteArray(32, '0') + "  b.bin\n");
        f.window->setListCheckCores(1);
        f.takeOutsideFile(list);
    }
    if (!QTest::qWaitFor([] { return SlowReads::Holding(); }, 3000))
        return 4;
    std::fputs("closing\n", stdout);
    std::fflush(stdout);
    f.window->close();
    QCoreApplication::processEvents();
    return f.window->isVisible() ? 5 : 0;
}

} // namespace

class ExitTest : public QObject {
    Q_OBJECT

  private slots:
    void endsWhileAReadIsHeld_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("single check") << "single";
        QTest::newRow("list check") << "list";
    }
    void endsWhileAReadIsHeld() {
        QFETCH(QString, which);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--child", which});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(10000), "the child did not come to its close");
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(child.readLine().trimmed(), QByteArray("closing"));
        QVERIFY(child.waitForFinished(int(kHeldFor) * 2));
        const qint64 took = clock.elapsed();
        qInfo("%s: ended %lld ms after its window closed", qPrintable(which), took);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // A generous bound, yet well short of the held read.
        QVERIFY2(took < kHeldFor / 2, qPrintable(QString("%1 ms").arg(took)));
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return Child(QString::fromLatin1(argv[2]));
    ExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exit.moc"
