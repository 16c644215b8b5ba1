// What a desktop user expects beyond the window itself: file drops, accessible names and roles,
// the verdict said to a screen reader, and keys for the speed buttons.
#include "window_fixture.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#if QT_CONFIG(accessibility_atspi_bridge)
#include "window/assistive_paste.hpp"
#endif

namespace {

// Sends a drag over the target and, when it was accepted, the drop; true when accepted.
bool Drop(QWidget* target, const QMimeData& data) {
    const QPoint at(10, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // What the window reads of the dropped file is read on a worker.
    if (!QTest::qWaitFor([] { return !F_Main->lookingUp(); }, 60000))
        qWarning("the dropped file was not read");
    return drop.isAccepted();
}

QMimeData* Urls(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

  private slots:
    void droppingOneFileChoosesIt() {
        for (const char* target : {"E_FileName", "E_Checksum", "E_FileHash", "L_Result"}) {
            WindowFixture f;
            SampleFiles files;
            f.type("E_Checksum", SampleFiles::kAbcMd5);
            f.type("E_FileName", files.empty);
            QSignalSpy changes(f.edit("E_FileName"), &QLineEdit::textChanged);
            std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(files.abc)}));
            QWidget* where = QString(target) == "L_Result" ? f.window.get() : f.widget(target);
            QVERIFY2(Drop(where, *data), target);
            QCOMPARE(f.edit("E_FileName")->text(), files.abc);
            QCOMPARE(f.edit("E_Checksum")->text(), QString(SampleFiles::kAbcMd5));
            QCOMPARE(changes.count(), 1);
            QVERIFY(f.button("B_Check")->isEnabled());
        }
    }

    void refusedDrops() {
        WindowFixture f;
        SampleFiles files;
        f.type("E_FileName", files.empty);
        const QList<QList<QUrl>> refused{
            {QUrl::fromLocalFile(files.folder)},
            {QUrl::fromLocalFile(files.abc), QUrl::fromLocalFile(files.empty)},
            {QUrl("https://example.org/fichier.iso")},
        };
        for (const auto& urls : refused) {
            std::unique_ptr<QMimeData> data(Urls(urls));
            QVERIFY(!Drop(f.window.get(), *data));
            QVERIFY(!Drop(f.edit("E_FileName"), *data));
            QCOMPARE(f.edit("E_FileName")->text(), files.empty);
        }
    }

    void droppingTextOnTheChecksumIsTyping() {
        WindowFixture f;
        QMimeData text;
        text.setText("abc");
        QVERIFY(Drop(f.edit("E_Checksum"), text));
        QCOMPARE(f.edit("E_Checksum")->text(), QString("abc"));
        QVERIFY(f.widget("L_NotHashMd5")->isVisible()); // the change event ran
    }

    // Through the accessibility interface as through the keyboard: the read-only digest takes no
    // edit, while the checksum does, and its change handler runs.
    void accessibilityEditsOnlyWhatTheUserCanEdit() {
        WindowFixture f;
        SampleFiles files;
        f.check(SampleFiles::kAbcMd5, files.abc);
        QAccessibleInterface* digest = QAccessible::queryAccessibleInterface(f.edit("E_FileHash"));
        QVERIFY(digest->state().readOnly);
        digest->editableTextInterface()->deleteText(0,
                                                    4); // what a reader's "cut" does after copying
        digest->editableTextInterface()->insertText(0, "x");
        digest->editableTextInterface()->replaceText(0, 32, "y");
        digest->setText(QAccessible::Value, "z");
#if QT_CONFIG(accessibility_atspi_bridge)
        QGuiApplication::clipboard()->setText("w");
        QVERIFY(!assistive_paste::PasteAt(f.edit("E_FileHash"), 0));
#endif
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(f.speedButton("B_Copy")->isEnabled());

        QAccessibleInterface* checksum =
            QAccessible::queryAccessibleInterface(f.edit("E_Checksum"));
        QVERIFY(checksum->state().editable);
        checksum->editableTextInterface()->replaceText(0, 32, "abc");
        QCOMPARE(f.edit("E_Checksum")->text(), QString("abc"));
        QVERIFY(f.widget("L_NotHashMd5")->isVisible());
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
    }

    // The greyed checksum of compute mode takes no edit from a screen reader either: back in
    // verify mode it is empty and "Vérifier" stays disabled.
    void aDisabledFieldTakesNoAccessibilityEdit() {
        WindowFixture f;
        SampleFiles files;
        f.type("E_FileName", files.abc);
        f.click(f.radio("RB_Calc"));
        QVERIFY(!f.edit("E_Checksum")->isEnabled());
        QAccessibleInterface* checksum =
            QAccessible::queryAccessibleInterface(f.edit("E_Checksum"));
        QVERIFY(!checksum->state().editable);
        checksum->setText(QAccessible::Value, SampleFiles::kAbcMd5);
        checksum->editableTextInterface()->replaceText(0, 0, SampleFiles::kAbcMd5);
        checksum->editableTextInterface()->insertText(0, SampleFiles::kAbcMd5);
#if QT_CONFIG(accessibility_atspi_bridge)
        QGuiApplication::clipboard()->setText(SampleFiles::kAbcMd5);
        QVERIFY(!assistive_paste::PasteAt(f.edit("E_Checksum"), 0));
#endif
        QCOMPARE(f.edit("E_Checksum")->text(), QString());

        f.click(f.radio("RB_Check"));
        QCOMPARE(f.edit("E_Checksum")->text(), QString());
        QVERIFY(!f.button("B_Check")->isEnabled());
    }

    void everyControlHasAName() {
        WindowFixture f;
        const char* const controls[] = {"B_OpenFile",   "B_Copy",     "I_Match",    "I_NoMatch",
                                        "I_NotHashMd5", "E_Checksum", "E_FileName", "E_FileHash",
                                        "RB_Check",     "RB_Calc",    "CB_Upcase",  "B_Check",
                                        "B_Close"};
        for (const char* name : controls) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.widget(name));
            QVERIFY2(face && !face->text(QAccessible::Name).isEmpty(), name);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(f.widget("B_Copy"))->text(QAccessible::Name),
                 QString("Copie la signature md5 dans le presse-papiers"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(f.widget("I_Match"))->text(QAccessible::Name),
            QString("Le fichier correspond au checksum"));
    }

    // Keys pressed as the platform delivers them: Qt's shortcut routing decides.
    static void press(TF_Main* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    void speedButtonKeysWorkFromAnyControl_data() {
        QTest::addColumn<QString>("focus");
        for (const char* name : {"RB_Check", "E_Checksum", "E_FileName", "CB_Upcase", "B_Close"})
            QTest::newRow(name) << QString(name);
    }
    void speedButtonKeysWorkFromAnyControl() {
        QFETCH(QString, focus);
        SampleFiles files;
        WindowFixture f;
        int asked = 0;
        f.window->setFileChooser([&]() -> std::optional<QString> {
            ++asked;
            return files.abc;
        });
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        QWidget* focused = f.widget(focus.toLatin1().constData());
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);

        press(f.window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(f.edit("E_FileName")->text(), files.abc);

        // No digest yet: the copy key copies nothing, like the disabled button.
        QGuiApplication::clipboard()->setText("avant");
        QVERIFY(!f.speedButton("B_Copy")->isEnabled());
        press(f.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("avant"));

        f.button("B_Check")->click();
        f.waitForCheck();
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), focused);
        press(f.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(SampleFiles::kAbcMd5));
        QCOMPARE(QApplication::focusWidget(), focused); // the keys move no focus
        QCOMPARE(asked, 1);
        QVERIFY(f.errorTexts.isEmpty());
    }

    // Return, or Enter on the keypad, presses the focused button as Space does; in a text field
    // they press nothing: the window has no default button.
    void enterPressesOnlyTheFocusedButton_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("Return on Vérifier") << "B_Check" << int(Qt::Key_Return);
        QTest::newRow("Enter on Vérifier") << "B_Check" << int(Qt::Key_Enter);
        QTest::newRow("Return on Fermer") << "B_Close" << int(Qt::Key_Return);
        QTest::newRow("Enter on Fermer") << "B_Close" << int(Qt::Key_Enter);
        QTest::newRow("Return in the checksum") << "E_Checksum" << int(Qt::Key_Return);
        QTest::newRow("Enter in the file name") << "E_FileName" << int(Qt::Key_Enter);
    }
    void enterPressesOnlyTheFocusedButton() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        SampleFiles files;
        WindowFixture f;
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.type("E_FileName", files.abc);
        QWidget* focused = f.widget(focus.toLatin1().constData());
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        press(f.window.get(), Qt::Key(key),
              key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (focus == "B_Close") {
            QTRY_VERIFY(!f.window->isVisible());
            return;
        }
        QVERIFY(f.window->isVisible());
        // The check's digest runs on a worker: its verdict comes once the window's loop turns.
        if (focus == "B_Check")
            QTRY_COMPARE(f.label("L_Result")->text(),
                         QString("L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."));
        else
            QVERIFY(!f.window->checkRunning());
        QCOMPARE(f.label("L_Result")->text().isEmpty(), focus != "B_Check");
        QCOMPARE(f.edit("E_FileHash")->text().isEmpty(), focus != "B_Check");
        QVERIFY(f.errorTexts.isEmpty());
    }

    // What assistive tools are told the window and its pictures are.
    void theWindowIsAFrameAndThePicturesImages() {
        WindowFixture f;
        QCOMPARE(QAccessible::queryAccessibleInterface(f.window.get())->role(),
                 QAccessible::Window);
        for (const char* name : {"I_Title", "I_Match", "I_NoMatch", "I_NotHashMd5"})
            QCOMPARE(QAccessible::queryAccessibleInterface(f.widget(name))->role(),
                     QAccessible::Graphic);
    }

    // Each verdict appears as a notification, which screen readers speak when it shows (the
    // events themselves are heard over AT-SPI by accessibility/hear_verdict.py); nothing of it
    // is drawn and the focus stays where it was.
    void theVerdictIsAnnounced() {
        SampleFiles files;
        WindowFixture f;
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.type("E_FileName", files.abc);
        QWidget* focused = QApplication::focusWidget();
        const std::pair<QString, QString> checks[] = {
            {SampleFiles::kAbcMd5,
             "L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."},
            {QString(32, u'0'),
             "L'empreinte du fichier abc.txt, ne correspond pas au CheckSum entré !"}};
        for (const auto& [checksum, sentence] : checks) {
            f.edit("E_Checksum")->setText(checksum);
            f.button("B_Check")->click();
            f.waitForCheck();
            QList<QWidget*> notices;
            for (QWidget* child : f.window->findChildren<QWidget*>()) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
                if (face && face->role() == QAccessible::Notification)
                    notices << child;
            }
            QCOMPARE(notices.size(), 1);
            QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(notices[0]);
            QCOMPARE(notice->text(QAccessible::Name), sentence);
            QVERIFY(!notice->state().invisible);
            QVERIFY(notices[0]->size().isEmpty());
            QCOMPARE(QApplication::focusWidget(), focused);
        }
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
