// Long digests: the progress window, its figures, and cancelling.
#include "digest/file_md5.hpp"
#include "ink.hpp"
#include "support/scripted_reads.hpp"
#include "window_fixture.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QUrl>
#include <chrono>
#include <future>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

#if QT_CONFIG(accessibility_atspi_bridge)
#include "window/assistive_paste.hpp"
#endif

namespace {

// A sparse file: large, yet quick to make and to read.
QString SparseFile(const QTemporaryDir& dir, qint64 size) {
    // Nine real bytes, then a resize: the rest of the file is a hole that reads back as zeros and
    // takes next to no disk space. The file closes when the QFile goes out of scope, and the
    // temporary directory owns it.
    QFile file(dir.filePath("disque.img"));
    file.open(QIODevice::WriteOnly);
    file.write("empreinte");
    file.resize(size);
    return file.fileName();
}

// Each entry of /proc/self/fd is a link to what that descriptor has open. QDir::System lets
// sockets and pipes be listed as well, and they simply match nothing. The comparison is on the
// exact text, so path must be absolute and spelled as the kernel reports it.
bool OpenInThisProcess(const QString& path) {
    QDirIterator fds("/proc/self/fd", QDir::System | QDir::Files);
    while (fds.hasNext())
        if (QFileInfo(fds.next()).symLinkTarget() == path)
            return true;
    return false;
}

// Each look at the clock moves it 10 ms on: the window shows after a known amount of reading.
struct FakeClock {
    // Returns the time after the step, so the first look reads 10 ms and fifty looks make half a
    // second. Asking the time changes it, and every copy of the callable has its own time: the
    // tests share one clock through a shared_ptr.
    std::chrono::steady_clock::time_point operator()() {
        return now += std::chrono::milliseconds(10);
    }
    std::chrono::steady_clock::time_point now{};
};

QString Md5(const QString& path) {
    return QString::fromStdU16String(digest::FileMd5(path.toStdU16String()));
}

// A check in verify mode of the file, started without moving the focus from the file name;
// returns once it has ended.
void StartCheck(const WindowFixture& f, const QString& checksum, const QString& path) {
    f.type("E_Checksum", checksum);
    f.type("E_FileName", path);
    // click() works the button without any mouse event, which is what leaves the focus in the file
    // name. It may return with the check still running, hence the wait that follows.
    f.button("B_Check")->click();
    f.waitForCheck();
}

// Input as the platform queues it: taken only when the event loop next runs.
void QueueKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    // Both halves of the key stroke are only queued. Nothing can be concluded until the event loop
    // has run, so the caller must process events before it checks the effect.
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, modifiers,
                                                   text);
}
// The point is given in the window's own coordinates, and the global one is worked out from it.
// The first button argument is the state after the event: still down for the press, none for the
// release.
void QueueClick(QWindow* window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    const QPointF global = window->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, button, button,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::NoButton, button,
                                                     QEvent::MouseButtonRelease);
}

// The window after a check of the big file that nothing has disturbed.
void ExpectUndisturbed(const WindowFixture& f, const QString& big) {
    // A failed QVERIFY or QCOMPARE returns from this helper alone, not from the test that called
    // it, so both tests make it their last step.
    QVERIFY(f.window->isVisible());
    QVERIFY(f.radio("RB_Check")->isChecked());
    QCOMPARE(f.edit("E_FileName")->text(), big);
    // The tests typed this same digest as the expected checksum, so the field, the match image and
    // the sentence below must all agree. A change of file or checksum accepted midway would break
    // at least one of them.
    QCOMPARE(f.edit("E_FileHash")->text(), Md5(big));
    QVERIFY(f.widget("I_Match")->isVisible());
    QCOMPARE(f.label("L_Result")->text(),
             QString("L'empreinte du fichier disque.img, correspond bien au CheckSum entré."));
    QVERIFY(f.errorTexts.isEmpty());
}

// The threads of this process once those an earlier check left (its worker, a reading thread
// in a slow read) have ended: the count no longer moves.
int SettledThreadCount() {
    int count = ThreadCount();
    // Settled means ten equal counts in a row, 20 ms apart, so about 200 ms without a change. A
    // single difference starts the run again: 5, 5, 4 takes still to 1 and back to 0. After 300
    // rounds, about 6 s, the last count is returned even if it still moves.
    for (int still = 0, waited = 0; still < 10 && waited < 300; ++waited) {
        QTest::qWait(20);
        const int now = ThreadCount();
        still = now == count ? still + 1 : 0;
        count = now;
    }
    return count;
}

// Gathered by the progress watcher over a whole check. visible starts true and can only fall, busy
// starts false and can only rise, so one bad update among many is still seen at the end.
struct Seen {
    std::vector<int> values;
    std::vector<QString> speeds;
    int calls = 0;
    bool visible = true, busy = false;
};

} // namespace

class ProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void progressWindowThenCancel() {
        WindowFixture f;
        SampleFiles files;
        const QString big = SparseFile(files.dir, 64 << 20);
        auto clock = std::make_shared<FakeClock>();
        // Set before the check starts: with the fake clock, the progress window depends on how
        // often the time is asked and not on the speed of the machine.
        f.window->setDigestClock([clock] { return (*clock)(); });
        Seen seen;
        bool cancelNow = false;
        // The watcher holds seen and cancelNow by reference. The second half of the test changes
        // them and uses the same watcher again.
        f.window->setProgressWatcher([&](DigestProgressDialog& dialog) {
            ++seen.calls;
            seen.visible = seen.visible && dialog.isVisible();
            // A maximum of 0 is how QProgressBar shows activity without a figure. The size of this
            // file is known, so that must not happen here.
            seen.busy = seen.busy || dialog.bar()->maximum() == 0;
            seen.values.push_back(dialog.bar()->value());
            seen.speeds.push_back(dialog.speed()->text());
            QCOMPARE(dialog.name()->text(), QString("disque.img"));
            QCOMPARE(dialog.cancelButton()->text(), QString("Annuler"));
            // A picture is saved only when the variable names a folder; an ordinary run writes
            // nothing.
            if (seen.calls == 3 && !qEnvironmentVariableIsEmpty("EMPREINTE_SNAPSHOTS"))
                dialog.grab().save(qEnvironmentVariable("EMPREINTE_SNAPSHOTS") + "/progress.png");
            if (cancelNow && seen.calls == 3)
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        });

        f.click(f.radio("RB_Calc"));
        f.type("E_FileName", big);
        f.click(f.button("B_Check"));
        const QString expected = QString::fromStdU16String(digest::FileMd5(big.toStdU16String()));
        QCOMPARE(f.edit("E_FileHash")->text(), expected);
        QVERIFY(seen.calls > 3);
        QVERIFY(seen.visible);
        QVERIFY(!seen.busy);
        // Equal neighbours pass this test, since several updates may fall on the same value. The
        // next line therefore asks for real progress between the first and the last.
        QVERIFY(std::is_sorted(seen.values.begin(), seen.values.end()));
        QVERIFY(seen.values.back() > seen.values.front());
        QVERIFY(seen.speeds.front().endsWith(" Mo/s"));
        QVERIFY(!f.window->findChild<DigestProgressDialog*>());

        // Again, cancelled on the third update: nothing changes and no message is shown.
        seen = {};
        // Read by the watcher already installed. seen was reset just above, so its third call is
        // counted from this new check.
        cancelNow = true;
        f.click(f.button("B_Check"));
        // Exactly three: no update may follow the click on the cancel button. The digest of the
        // first check must then still be in its field, with copying enabled.
        QCOMPARE(seen.calls, 3);
        QCOMPARE(f.edit("E_FileHash")->text(), expected);
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QVERIFY(f.errorTexts.isEmpty());
        QVERIFY(!f.window->findChild<DigestProgressDialog*>());
        // Closed by the worker, which stops at its next read.
        QTRY_VERIFY(!OpenInThisProcess(big));
    }

    // While the digest runs, before the progress window is up, the window's event loop runs:
    // whatever the user does meanwhile is refused, and nothing is kept for later (a click on the
    // other mode, a right click, typing, Ctrl+V, a drop, the close box).
    void inputBeforeTheProgressWindowIsRefused() {
        WindowFixture f;
        SampleFiles files;
        const QString big = SparseFile(files.dir, 8 << 20);
        QGuiApplication::clipboard()->setText("presse");
        QWindow* window = f.window->windowHandle();
        // The events below are sent to the top-level window, so points inside the widgets are
        // translated to its coordinates first.
        const QPoint onFileName = f.edit("E_FileName")->mapTo(f.window.get(), QPoint(10, 5));
        const QPoint onCompute = f.widget("RB_Calc")->mapTo(f.window.get(), QPoint(5, 5));
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(files.abc)});
        int windows = 0;
        f.window->setProgressWatcher([&](DigestProgressDialog&) { ++windows; });
        QSignalSpy menus(f.get<QMenu>("PM_Edition"), &QMenu::aboutToShow);
        // Keeps the check from finishing until release(), so that all the input below arrives
        // while it runs, however fast the machine. checkRunning() is verified before and after
        // that input.
        HeldCheck held(*f.window);
        f.type("E_Checksum", Md5(big));
        f.type("E_FileName", big);
        f.button("B_Check")->click();
        QVERIFY(held.waitUntilHeld());
        QVERIFY(f.window->checkRunning());
        // Drag, drop and close are delivered at once and answer through their return values. The
        // keys and clicks further down have no answer, so they are judged by the state of the
        // window at the end.
        const QPlatformDragQtResponse drag = QWindowSystemInterface::handleDrag(
            window, &dropped, onFileName, Qt::CopyAction, Qt::LeftButton, {});
        const QPlatformDropQtResponse drop = QWindowSystemInterface::handleDrop(
            window, &dropped, onFileName, Qt::CopyAction, Qt::LeftButton, {});
        const bool closed =
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window);
        QueueKey(window, Qt::Key_X, {}, "x");
        QueueKey(window, Qt::Key_V, Qt::ControlModifier, {});
        QueueClick(window, onCompute);
        QueueClick(window, onFileName, Qt::RightButton);
        QCoreApplication::processEvents(); // what is queued, taken while the check runs
        QVERIFY(f.window->checkRunning());
        held.release();
        f.waitForCheck();
        QCoreApplication::processEvents(); // what is still queued, if anything
        // No progress window came up, so it was the main window itself that refused the input, not
        // the modality of a dialog.
        QCOMPARE(windows, 0);
        QVERIFY(!drag.isAccepted());
        QCOMPARE(drag.acceptedAction(), Qt::IgnoreAction); // the pointer shows no drop
        QVERIFY(!drop.isAccepted());
        QVERIFY(!closed);
        QCOMPARE(menus.count(), 0);
        ExpectUndisturbed(f, big);
    }

    // Once the progress window is up, changes made through the accessibility interface are
    // refused too (the progress window's modality shuts out the rest).
    void onlyTheProgressWindowTakesInput() {
        WindowFixture f;
        SampleFiles files;
        const QString big = SparseFile(files.dir, 64 << 20);
        f.dialogAnswer = files.abc;
        auto clock = std::make_shared<FakeClock>();
        f.window->setDigestClock([clock] { return (*clock)(); });
        int calls = 0;
        f.window->setProgressWatcher([&](DigestProgressDialog& dialog) {
            // Acts on the second update only. The calls > 2 below then shows that the check went
            // on after these attempts.
            if (++calls != 2)
                return;
            // These calls reach the widget directly, without passing through the window system's
            // events. A modal dialog does not filter them, so the widgets or their window must
            // refuse them.
            const auto face = [&](const char* name) {
                return QAccessible::queryAccessibleInterface(f.widget(name));
            };
            face("E_FileName")->setText(QAccessible::Value, files.abc);
            // The field holds an MD5 in hexadecimal, 32 characters, so the range 0 to 32 covers
            // all of it.
            face("E_Checksum")->editableTextInterface()->replaceText(0, 32, "abc");
#if QT_CONFIG(accessibility_atspi_bridge)
            // Something is put on the clipboard first, so that a refused paste cannot be explained
            // by having nothing to paste.
            QGuiApplication::clipboard()->setText("abc");
            QVERIFY(!assistive_paste::PasteAt(f.edit("E_Checksum"), 0));
#endif
            face("RB_Calc")->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
            face("CB_Upcase")
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::toggleAction());
            face("B_OpenFile")
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY(dialog.isVisible());
        });
        StartCheck(f, Md5(big), big);
        QVERIFY(calls > 2);
        QVERIFY(!f.checkBox("CB_Upcase")->isChecked());
        ExpectUndisturbed(f, big);
    }

    // No fake clock here: a file this small is done in real time before the progress window is
    // due.
    void quickDigestShowsNoWindow() {
        WindowFixture f;
        SampleFiles files;
        int calls = 0;
        f.window->setProgressWatcher([&](DigestProgressDialog&) { ++calls; });
        f.click(f.radio("RB_Calc"));
        f.type("E_FileName", files.abc);
        f.click(f.button("B_Check"));
        QCOMPARE(calls, 0);
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
    }

    void figures_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("percent"); // empty: activity only
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("remaining");
        // 250 MB in 2 s is 125 MB/s, and the 750 MB left at that speed take 6 s. One Mo counts as
        // 1,000,000 bytes.
        QTest::newRow("a quarter") << qint64(250'000'000) << qint64(1'000'000'000) << 2.0 << "25 %"
                                   << "125,0 Mo/s"
                                   << "Temps restant : 6 s";
        // 99 MB left at 1 MB/s is 99 s, which has to be split into 1 min 39 s.
        QTest::newRow("minutes left") << qint64(1'000'000) << qint64(100'000'000) << 1.0 << "1 %"
                                      << "1,0 Mo/s"
                                      << "Temps restant : 1 min 39 s";
        // A size of 0 stands for unknown: the speed can still be told, but neither a percentage
        // nor a remaining time.
        QTest::newRow("unknown size") << qint64(5'000'000) << qint64(0) << 1.0 << ""
                                      << "5,0 Mo/s"
                                      << "";
        // More was read than the size announced, 3 MB of 2 MB. That size no longer means anything,
        // so the row expects the same display as an unknown one instead of 150 %.
        QTest::newRow("growing file") << qint64(3'000'000) << qint64(2'000'000) << 1.0 << ""
                                      << "3,0 Mo/s"
                                      << "";
    }
    void figures() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, size);
        QFETCH(double, seconds);
        QFETCH(QString, percent);
        QFETCH(QString, speed);
        QFETCH(QString, remaining);
        QWidget owner;
        DigestProgressDialog dialog("f.iso", &owner);
        dialog.ShowProgress(quint64(bytes), quint64(size), seconds);
        // The bar must be in its activity state exactly when the row gives no percentage; the text
        // of the bar is compared only in the other case.
        QCOMPARE(dialog.bar()->maximum() == 0, percent.isEmpty());
        if (!percent.isEmpty())
            QCOMPARE(dialog.bar()->text(), percent);
        QCOMPARE(dialog.speed()->text(), speed);
        QCOMPARE(dialog.remaining()->text(), remaining);
    }

    void longNameLosesItsMiddle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        const QString longName = "Sauvegarde_complete_du_serveur_de_fichiers_principal_du_service_"
                                 "comptabilite_2024_12_31_version_finale_definitive.iso";
        QTest::newRow("short") << "disque.img" << false;
        QTest::newRow("short, looks like markup") << "rapport<i>final.txt" << false;
        QTest::newRow("long, without blanks") << longName << true;
        QTest::newRow("long, looks like markup") << "<b>gras</b>" + longName << true;
    }
    void longNameLosesItsMiddle() {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        QWidget owner;
        DigestProgressDialog dialog(name, &owner);
        dialog.show();
        // The label has its real width only once the window is laid out and on screen; both its
        // text and its picture are taken after that.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLabel* shown = dialog.name();
        if (elided) {
            // Two parts mean exactly one ellipsis. Each must be a true end of the name and longer
            // than 10 characters, so that the beginning and the extension both stay readable.
            const QStringList ends = shown->text().split(u'…');
            QCOMPARE(ends.size(), 2);
            QVERIFY(name.startsWith(ends[0]) && ends[0].size() > 10);
            QVERIFY(name.endsWith(ends[1]) && ends[1].size() > 10);
        } else {
            QCOMPARE(shown->text(), name);
        }
        // Drawn whole, within the label, as plain text.
        const QImage drawn = shown->grab().toImage();
        // The smallest rectangle holding whatever differs from the background. Ink in the last
        // column would suggest that the text was cut at the edge of the label.
        const QRect bounds = ink::Bounds(drawn, shown->palette().color(QPalette::Window));
        QVERIFY(bounds.right() < drawn.width() - 1);
        const int textWidth = shown->fontMetrics().boundingRect(shown->text()).width();
        // Had the label taken the name for markup, its tags would not be drawn and the ink would
        // be narrower than the text measured literally. Three pixels are allowed for the blank
        // margins of the letters and for smoothing.
        QVERIFY2(std::abs(bounds.width() - textWidth) <= 3,
                 qPrintable(QString("%1 px drawn of %2").arg(bounds.width()).arg(textWidth)));
        // The tooltip shows the whole name, literally.
        const QString tip = shown->toolTip();
        QTextDocument document;
        document.setHtml(tip);
        // A tooltip follows the same guess as Qt::mightBeRichText. If the tip counts as rich text,
        // it is compared as it would be rendered, so a name with tags passes only when they were
        // escaped.
        QCOMPARE(Qt::mightBeRichText(tip) ? document.toPlainText() : tip, name);
        // A screen reader is given the whole name, even where the label shows a shortened one.
        QCOMPARE(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name), name);
    }

    void escapeCancels() {
        QWidget owner;
        DigestProgressDialog dialog("f.iso", &owner);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.cancelled());
    }

    // Reads of 40 ms, about 100 KB/s: the progress window shows at half a second and is updated
    // about every tenth of a second whatever the read rate, and "Annuler" is answered at once.
    void slowReadsAreShownByTime() {
        WindowFixture f;
        SampleFiles files;
        // 2 MiB, about 20 s at the rate given above: the eighth update comes long before the end,
        // so the check can only stop early by being cancelled.
        const QString slow = files.write("lent.bin", QByteArray(512 * 4096, 'x'));
        SlowReads reads(std::chrono::milliseconds(40));
        QElapsedTimer clock;
        std::vector<qint64> updates;
        qint64 cancelledAt = -1;
        f.window->setProgressWatcher([&](DigestProgressDialog& dialog) {
            updates.push_back(clock.elapsed());
            if (updates.size() == 8) {
                cancelledAt = clock.elapsed();
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            }
        });
        clock.start();
        StartCheck(f, SampleFiles::kAbcMd5, slow);
        const qint64 returnedAt = clock.elapsed();
        // Cancelled on the eighth update, and none came after it.
        QCOMPARE(updates.size(), std::size_t(8));
        // The lower bound is the delay itself. The upper ones, here and below, are several times
        // the expected figure to leave room for a busy machine.
        QVERIFY2(updates.front() >= 500 && updates.front() < 1500,
                 qPrintable(QString("shown after %1 ms").arg(updates.front())));
        for (std::size_t i = 1; i < updates.size(); ++i)
            QVERIFY2(
                updates[i] - updates[i - 1] < 400,
                qPrintable(QString("%1 ms without an update").arg(updates[i] - updates[i - 1])));
        QVERIFY2(returnedAt - cancelledAt < 1000,
                 qPrintable(QString("cancel answered after %1 ms").arg(returnedAt - cancelledAt)));
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
        QVERIFY(f.errorTexts.isEmpty());
    }

    // A read held in the system (a stalled share): "Annuler" is answered without waiting for it,
    // and the reading thread and the file go once that read returns.
    void cancelIsAnsweredWhileAReadIsHeld() {
        WindowFixture f;
        SampleFiles files;
        const QString slow = files.write("lent.bin", QByteArray(64 * 4096, 'x'));
        // Both counts are taken with the window already open and before any read is slowed. They
        // are what the process must come back to at the end.
        const int threads = SettledThreadCount();
        const int descriptors = OpenDescriptorCount();
        {
            SlowReads reads(std::chrono::milliseconds(5), 20);
            QElapsedTimer clock;
            qint64 cancelledAt = -1;
            f.window->setProgressWatcher([&](DigestProgressDialog& dialog) {
                // cancelledAt also serves as the flag that the click was made: it happens once,
                // and only while a read is held.
                if (cancelledAt < 0 && SlowReads::Holding()) {
                    cancelledAt = clock.elapsed();
                    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
                }
            });
            clock.start();
            StartCheck(f, SampleFiles::kAbcMd5, slow);
            const qint64 returnedAt = clock.elapsed();
            // Noted before any check that could leave the block. It proves that the check returned
            // with the read still held, and not because the read had ended.
            const bool stillHeld = SlowReads::Holding();
            QVERIFY2(cancelledAt >= 0, "no update while the read was held");
            QVERIFY2(
                returnedAt - cancelledAt < 1000,
                qPrintable(QString("cancel answered after %1 ms").arg(returnedAt - cancelledAt)));
            QVERIFY(stillHeld);
            QVERIFY(f.edit("E_FileHash")->text().isEmpty());
            QVERIFY(f.errorTexts.isEmpty());
            QVERIFY(!f.window->findChild<DigestProgressDialog*>());
        } // lets the held read go
        // The thread and its descriptor go some time after the read is let go, so both counts are
        // polled until they are back to the earlier figures.
        QTRY_COMPARE(ThreadCount(), threads);
        QTRY_COMPARE(OpenDescriptorCount(), descriptors);
    }
};

QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
