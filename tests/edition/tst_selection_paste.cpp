// Pastes on X11 from a clipboard or selection owned by another program (tests/support/
// selection_owner): the text arrives cleaned, however large, and the window answers again
// within 5 s of any paste whatever the owner does. Needs an X server (tests/support/on-xvfb.sh).
#include "window/digest_progress.hpp"
#include "window_fixture.hpp"

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Another program owning the clipboard or the selection, behaving as `mode` says.
class SelectionOwner {
  public:
    SelectionOwner(QClipboard::Mode selection, const QString& mode, const QString& text) {
        process_.start(QStringLiteral(EMPREINTE_SELECTION_OWNER),
                       {selection == QClipboard::Selection ? "primary" : "clipboard", mode, text});
        if (!process_.waitForReadyRead(10000))
            qWarning("the selection's owner did not start: %s",
                     process_.readAllStandardError().constData());
    }
    ~SelectionOwner() {
        process_.kill();
        process_.waitForFinished();
    }

  private:
    QProcess process_;
};

enum class Path { MiddleClick, CtrlV, ShiftInsert };

QClipboard::Mode PastedFrom(Path path) {
    return path == Path::MiddleClick ? QClipboard::Selection : QClipboard::Clipboard;
}

void Paste(QLineEdit* field, Path path) {
    switch (path) {
    case Path::MiddleClick:
        WindowFixture::press(field, Qt::MiddleButton);
        WindowFixture::release(field, Qt::MiddleButton);
        break;
    case Path::CtrlV:
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Path::ShiftInsert:
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    }
}

const QString kNotDelivered =
    "Impossible d'ouvrir le Presse-papiers : le texte annoncé n'a pas été fourni.";

} // namespace

Q_DECLARE_METATYPE(Path)

class SelectionPasteTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::clipboard()->supportsSelection(), "no X selection here");
    }

    void pasteTakesTheCleanedText_data() {
        QTest::addColumn<Path>("path");
        QTest::newRow("middle click") << Path::MiddleClick;
        QTest::newRow("Ctrl+V") << Path::CtrlV;
        QTest::newRow("Shift+Insert") << Path::ShiftInsert;
    }
    // A checksum copied with its line end, as a terminal or a web page gives it.
    void pasteTakesTheCleanedText() {
        QFETCH(Path, path);
        SelectionOwner owner(PastedFrom(path), "answers", QString(SampleFiles::kAbcMd5) + "\r\n");
        WindowFixture f;
        f.edit("E_Checksum")->setFocus();
        Paste(f.edit("E_Checksum"), path);
        QCOMPARE(f.edit("E_Checksum")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(!f.widget("L_NotHashMd5")->isVisible());
        QVERIFY(f.errorTexts.isEmpty());
    }

    // More than one request can carry: the owner sends it in pieces.
    void aLargeTextArrivesWhole() {
        QString large;
        for (int line = 0; large.size() < 300 * 1024; ++line)
            large += QString("%1 ligne de texte à coller, é à ü ").arg(line);
        QTemporaryFile text;
        QVERIFY(text.open());
        text.write(large.toUtf8());
        text.close();
        SelectionOwner owner(QClipboard::Clipboard, "answers", "@" + text.fileName());
        WindowFixture f;
        f.edit("E_FileName")->setFocus();
        Paste(f.edit("E_FileName"), Path::CtrlV);
        QCOMPARE(f.edit("E_FileName")->text(), large);
    }

    // Text this program put on the clipboard or the selection is its own to read: asking the
    // display for it would wait on this very window.
    void ownTextIsPastedAtOnce() {
        WindowFixture f;
        f.type("E_FileName", "abc.txt");
        f.edit("E_FileName")->selectAll();
        QTest::keyClick(f.edit("E_FileName"), Qt::Key_C, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText("xyz", QClipboard::Selection);
        QTRY_VERIFY(QGuiApplication::clipboard()->ownsClipboard());
        QTRY_VERIFY(QGuiApplication::clipboard()->ownsSelection());
        QElapsedTimer clock;
        clock.start();
        f.edit("E_Checksum")->setFocus();
        Paste(f.edit("E_Checksum"), Path::CtrlV);
        Paste(f.edit("E_Checksum"), Path::MiddleClick); // where it clicks: at the start
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QCOMPARE(f.edit("E_Checksum")->text(), QString("xyzabc.txt"));
        QVERIFY(f.errorTexts.isEmpty());
    }

    void noPasteHoldsTheWindowFiveSeconds_data() {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("announced");
        for (const auto& [name, path] :
             {std::pair{"middle click", Path::MiddleClick}, std::pair{"Ctrl+V", Path::CtrlV}}) {
            QTest::addRow("%s, an owner that answers nothing", name) << path << "silent" << false;
            QTest::addRow("%s, text announced and never delivered", name)
                << path << "formats-only" << true;
            // Asked in turn, the formats and then the text would each have had 5 s.
            QTest::addRow("%s, formats after 3 s, then nothing", name)
                << path << "late-formats:3000" << true;
        }
    }
    // The window answers again within 5 s, the field as it was; text that was announced and
    // not delivered is said, an owner that answers nothing has none to say.
    void noPasteHoldsTheWindowFiveSeconds() {
        QFETCH(Path, path);
        QFETCH(QString, owner);
        QFETCH(bool, announced);
        SelectionOwner held(PastedFrom(path), owner, SampleFiles::kAbcMd5);
        WindowFixture f;
        f.type("E_Checksum", "12");
        QElapsedTimer clock;
        clock.start();
        Paste(f.edit("E_Checksum"), path);
        const qint64 took = clock.elapsed();
        QVERIFY2(took < 5000, qPrintable(QString("%1 ms").arg(took)));
        QCOMPARE(f.edit("E_Checksum")->text(), QString("12"));
        QCOMPARE(f.errorTexts, announced ? QStringList(kNotDelivered) : QStringList());
    }

    // A middle button pressed during a check goes to no field, and its release after the check
    // goes nowhere either (the toolkit gives a release only to the widget that took its press):
    // it pastes nothing. A whole click then does.
    void aReleaseWhosePressWasRefusedPastesNothing() {
        SelectionOwner owner(QClipboard::Selection, "answers", "presse");
        WindowFixture f;
        SampleFiles files;
        QFile big(files.dir.filePath("disque.img"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(8 << 20));
        big.close();
        QWindow* window = f.window->windowHandle();
        const QPoint onChecksum = f.edit("E_Checksum")->mapTo(f.window.get(), QPoint(10, 5));
        // The check held while the press comes, as the platform queues it.
        HeldCheck held(*f.window);
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.type("E_FileName", big.fileName());
        f.button("B_Check")->click();
        QVERIFY(held.waitUntilHeld());
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, onChecksum, window->mapToGlobal(onChecksum), Qt::MiddleButton, Qt::MiddleButton,
            QEvent::MouseButtonPress);
        QCoreApplication::processEvents();
        QVERIFY(f.window->checkRunning());
        held.release();
        f.waitForCheck();
        QTest::mouseRelease(window, Qt::MiddleButton, {}, onChecksum);
        QCOMPARE(f.edit("E_Checksum")->text(), QString(SampleFiles::kAbcMd5));
        QTest::mousePress(window, Qt::MiddleButton, {}, onChecksum);
        QTest::mouseRelease(window, Qt::MiddleButton, {}, onChecksum);
        QVERIFY(f.edit("E_Checksum")->text().contains("presse"));
    }

    // The greyed field of compute mode and the read-only digest take nothing.
    void noPasteIntoFieldsTheUserCannotEdit() {
        SelectionOwner owner(QClipboard::Selection, "answers", SampleFiles::kAbcMd5);
        WindowFixture f;
        f.click(f.radio("RB_Calc"));
        Paste(f.edit("E_Checksum"), Path::MiddleClick);
        Paste(f.edit("E_FileHash"), Path::MiddleClick);
        QCOMPARE(f.edit("E_Checksum")->text(), QString());
        QCOMPARE(f.edit("E_FileHash")->text(), QString());
    }
};

QTEST_MAIN(SelectionPasteTest)
#include "tst_selection_paste.moc"
