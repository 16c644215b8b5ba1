// A middle click pastes the X selection through the edit commands' cleaned paste, and waits on
// its owner, another program, once at most. Needs an X server (tests/support/on-xvfb.sh).
#include "window_fixture.hpp"

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>

namespace {

// Another program owning the selection with a text; a silent one then stops answering
// anything at all, as a hung program does.
class SelectionOwner {
  public:
    SelectionOwner(const QString& text, bool silent) {
        process_.start(QCoreApplication::applicationFilePath(),
                       {"--own-selection", text, silent ? "silent" : "answers"});
        if (!process_.waitForReadyRead(10000))
            qWarning("the selection's owner did not start");
    }
    ~SelectionOwner() {
        process_.kill();
        process_.waitForFinished();
    }

  private:
    QProcess process_;
};

int OwnSelection(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool silent = QString(argv[3]) == "silent";
    QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]), QClipboard::Selection);
    fputs("ready\n", stdout);
    fflush(stdout);
    if (silent)
        raise(SIGSTOP);
    return app.exec();
}

void MiddleClick(QWidget* field) {
    WindowFixture::press(field, Qt::MiddleButton);
    WindowFixture::release(field, Qt::MiddleButton);
}

} // namespace

class SelectionPasteTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::clipboard()->supportsSelection(), "no X selection here");
    }

    void middleClickPastesTheCleanedSelection() {
        SelectionOwner owner(QString(SampleFiles::kAbcMd5) + "\r\n", false);
        WindowFixture f;
        MiddleClick(f.edit("E_Checksum"));
        QCOMPARE(f.edit("E_Checksum")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(!f.widget("L_NotHashMd5")->isVisible());
    }

    // The platform waits 5 s for each question an owner leaves unanswered: the field's own
    // paste asked three times.
    void middleClickWaitsOneQuestionAtMost() {
        SelectionOwner owner(SampleFiles::kAbcMd5, true);
        WindowFixture f;
        f.type("E_Checksum", "12");
        QElapsedTimer clock;
        clock.start();
        MiddleClick(f.edit("E_Checksum"));
        QVERIFY2(clock.elapsed() < 7500, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QCOMPARE(f.edit("E_Checksum")->text(), QString("12"));
        QVERIFY(f.errorTexts.isEmpty());
    }

    // The greyed field of compute mode and the read-only digest take nothing.
    void noPasteIntoFieldsTheUserCannotEdit() {
        SelectionOwner owner(SampleFiles::kAbcMd5, false);
        WindowFixture f;
        f.click(f.radio("RB_Calc"));
        MiddleClick(f.edit("E_Checksum"));
        MiddleClick(f.edit("E_FileHash"));
        QCOMPARE(f.edit("E_Checksum")->text(), QString());
        QCOMPARE(f.edit("E_FileHash")->text(), QString());
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--own-selection")
        return OwnSelection(argc, argv);
    QApplication app(argc, argv);
    SelectionPasteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_selection_paste.moc"
