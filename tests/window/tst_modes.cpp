// Modes, the clearing of results, the checksum indicator, the dialog, copy, case and close.
#include "window_fixture.hpp"

#include <QClipboard>
#include <QSignalSpy>
#include <QTimer>

// Drives the window's verify and compute modes with typed keys, clicks and preset file-dialog
// answers, then reads the widgets back to judge the outcome. Qt Test runs the private slots one by
// one, and the one ending in `_data` first supplies the rows for the slot it is named after. The
// static helpers hold the shared steps: reaching a displayed match, recognising cleared results
// and reading the invalid-checksum indicator. The class has no fields and each slot builds its own
// window, but the application object and the clipboard outlive a single test.
class ModesTest : public QObject {
    Q_OBJECT

    static bool indicatorShown(const WindowFixture& f) {
        // Stops the whole run on a mismatch, since QVERIFY returns without a value and cannot be
        // used in a function returning bool. isVisible() also needs the window itself to be shown.
        const bool label = f.widget("L_NotHashMd5")->isVisible();
        if (label != f.widget("I_NotHashMd5")->isVisible())
            qFatal("the indicator's label and picture disagree");
        return label;
    }

    // A verify-mode match on show.
    static void runMatch(WindowFixture& f, const SampleFiles& files) {
        // A failed QVERIFY here leaves only this helper: the test is marked failed, but the
        // calling slot goes on.
        f.check(SampleFiles::kAbcMd5, files.abc);
        QVERIFY(f.widget("I_Match")->isVisible());
    }

    // The indicator is left out on purpose: it follows the checksum text, so callers test it apart
    // from the results.
    static bool resultsCleared(const WindowFixture& f) {
        return f.edit("E_FileHash")->text().isEmpty() && f.label("L_Result")->text().isEmpty() &&
               !f.widget("I_Match")->isVisible() && !f.widget("I_NoMatch")->isVisible() &&
               !f.speedButton("B_Copy")->isEnabled();
    }

  private slots:
    void initialState() {
        WindowFixture f;
        QVERIFY(f.radio("RB_Check")->isChecked());
        QCOMPARE(f.label("L_Title")->text(),
                 QString("Vérification de l'empreinte MD5 d'un fichier"));
        QCOMPARE(f.button("B_Check")->text(), QString("Vérifier"));
        QVERIFY(!f.button("B_Check")->isEnabled());
        QVERIFY(resultsCleared(f));
        QVERIFY(!indicatorShown(f));
        QVERIFY(f.edit("E_Checksum")->isEnabled());
    }

    // The indicator is expected for text that, once trimmed, is neither empty nor 32 hexadecimal
    // digits in either case.
    void indicatorFollowsTheChecksum_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        const QString digits = SampleFiles::kAbcMd5;
        QTest::newRow("one digit") << "9" << true;
        QTest::newRow("32 lowercase") << digits << false;
        QTest::newRow("32 uppercase, blanks around") << "  " + digits.toUpper() + " " << false;
        QTest::newRow("31 digits") << digits.left(31) << true;
        QTest::newRow("33 digits") << digits + "0" << true;
        // mid(1) drops one digit before the "g" is added, so the length stays 32 and only the
        // character can be refused.
        QTest::newRow("a g among 32") << "g" + digits.mid(1) << true;
        // Blanks show no indicator, yet they don't enable the button either; hence the separate
        // test on the trimmed text in the slot below.
        QTest::newRow("blanks only") << "   " << false;
    }
    void indicatorFollowsTheChecksum() {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        WindowFixture f;
        SampleFiles files;
        // The name is set before the checksum is typed, because a change of name hides the
        // indicator.
        f.edit("E_FileName")->setText(files.abc);
        f.type("E_Checksum", typed);
        QCOMPARE(indicatorShown(f), shown);
        // Only an existing file with a valid checksum makes the check possible.
        QCOMPARE(f.button("B_Check")->isEnabled(), !shown && !typed.trimmed().isEmpty());
    }

    void indicatorComesAndGoesWhileTyping() {
        WindowFixture f;
        f.type("E_Checksum", "9");
        QVERIFY(indicatorShown(f));
        QVERIFY(!f.button("B_Check")->isEnabled());
        f.snapshot("invalid-checksum");
        // Typing adds to the "9" already there: 1 + 31 digits make a valid 32. The backspace below
        // brings it back to 31.
        f.type("E_Checksum", QString(SampleFiles::kAbcMd5).mid(1));
        QVERIFY(!indicatorShown(f));
        f.type("E_Checksum", "\b");
        QVERIFY(indicatorShown(f));
        f.edit("E_Checksum")->selectAll();
        f.type("E_Checksum", "\b");
        QVERIFY(!indicatorShown(f)); // empty: no indicator
    }

    void editingTheFileNameHidesTheIndicator() {
        WindowFixture f;
        f.type("E_Checksum", "abc");
        QVERIFY(indicatorShown(f));
        f.type("E_FileName", "x");
        QVERIFY(!indicatorShown(f));
        QVERIFY(!f.button("B_Check")->isEnabled());
        // The field now holds "abcd", still invalid; it was equally invalid while the indicator
        // was hidden by the edit of the name.
        f.type("E_Checksum", "d");
        QVERIFY(indicatorShown(f)); // back at the next change of the checksum
    }

    void anyKeystrokeClearsTheResults() {
        for (const char* field : {"E_Checksum", "E_FileName"}) {
            // A new window for each field, since the first keystroke already clears the results.
            WindowFixture f;
            SampleFiles files;
            runMatch(f, files);
            QVERIFY(f.speedButton("B_Copy")->isEnabled());
            // A blank after the checksum leaves its trimmed value valid, so it is the edit itself
            // that must clear the results.
            f.type(field, " ");
            QVERIFY2(resultsCleared(f), field);
        }
    }

    void switchingModes() {
        WindowFixture f;
        SampleFiles files;
        runMatch(f, files);
        // Attached after the match, so that the typing of the checksum isn't counted.
        QSignalSpy checksumChanges(f.edit("E_Checksum"), &QLineEdit::textChanged);
        f.click(f.radio("RB_Calc"));
        QCOMPARE(checksumChanges.count(), 1); // emptied inside the mode change
        QVERIFY(f.edit("E_Checksum")->text().isEmpty());
        QVERIFY(!f.edit("E_Checksum")->isEnabled());
        QVERIFY(!f.label("L_InputCheckSum")->isEnabled());
        // The disabled field takes the window's colour; the Disabled group is read because that is
        // the one it is drawn with.
        QCOMPARE(f.edit("E_Checksum")->palette().color(QPalette::Disabled, QPalette::Base),
                 f.window->palette().color(QPalette::Window));
        QCOMPARE(f.label("L_Title")->text(), QString("Calcul de l'empreinte MD5 d'un fichier"));
        QCOMPARE(f.label("L_FileName")->text(),
                 QString("Fichier dont l'empreinte MD5 est à calculer"));
        QCOMPARE(f.button("B_Check")->text(), QString("Calculer"));
        QVERIFY(resultsCleared(f));
        QVERIFY(!indicatorShown(f));
        QVERIFY(f.button("B_Check")->isEnabled()); // the file exists
        f.snapshot("compute-mode");

        f.click(f.radio("RB_Check"));
        QVERIFY(f.edit("E_Checksum")->isEnabled());
        QVERIFY(f.edit("E_Checksum")->text().isEmpty());
        QCOMPARE(f.edit("E_Checksum")->palette().color(QPalette::Active, QPalette::Base),
                 QGuiApplication::palette().color(QPalette::Base));
        QCOMPARE(f.label("L_Title")->text(),
                 QString("Vérification de l'empreinte MD5 d'un fichier"));
        QCOMPARE(f.label("L_FileName")->text(),
                 QString("Fichier dont l'empreinte MD5 est à vérifier"));
        QCOMPARE(f.button("B_Check")->text(), QString("Vérifier"));
        // The file name is still there, but verify mode also needs a checksum, and the mode change
        // emptied it.
        QVERIFY(!f.button("B_Check")->isEnabled());
    }

    void clickingTheSelectedModeOrTheWindowKeepsTheResults() {
        WindowFixture f;
        SampleFiles files;
        runMatch(f, files);
        const QString sentence = f.label("L_Result")->text();
        // Clicking a radio button already checked emits clicked() but not toggled(), so clearing
        // on every click would fail here.
        f.click(f.radio("RB_Check"));
        QTest::mouseClick(f.window.get(), Qt::LeftButton, {}, QPoint(300, 150)); // bare surface
        QTest::mouseClick(f.window.get(), Qt::LeftButton, {}, QPoint(560, 300));
        QCOMPARE(f.label("L_Result")->text(), sentence);
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(f.widget("I_Match")->isVisible());
    }

    void openFileDialog() {
        WindowFixture f;
        SampleFiles files;
        runMatch(f, files);
        QToolButton* open = f.speedButton("B_OpenFile");

        f.dialogAnswer.reset(); // cancelled
        f.click(open);
        QVERIFY(f.widget("I_Match")->isVisible());

        f.dialogAnswer = files.abc; // the name already in the field
        f.click(open);
        QCOMPARE(f.edit("E_FileName")->text(), files.abc);
        QVERIFY(f.widget("I_Match")->isVisible());
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));

        // Another file clears the results but leaves the checksum, so a new check is possible at
        // once.
        f.dialogAnswer = files.empty;
        f.click(open);
        QCOMPARE(f.edit("E_FileName")->text(), files.empty);
        QVERIFY(resultsCleared(f));
        QVERIFY(f.button("B_Check")->isEnabled()); // an existing file, a valid checksum
    }

    void sameNameInAnotherCaseIsNotANewChoice() {
        WindowFixture f;
        SampleFiles files;
        f.edit("E_FileName")->setText(files.abc.toUpper());
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.dialogAnswer = files.abc;
        // Attached after the upper-case path is set: the one change counted is the dialog's
        // spelling replacing it.
        QSignalSpy nameChanges(f.edit("E_FileName"), &QLineEdit::textChanged);
        f.click(f.speedButton("B_OpenFile"));
        QCOMPARE(nameChanges.count(), 1);
        QCOMPARE(f.edit("E_FileName")->text(), files.abc);
        QVERIFY(f.button("B_Check")->isEnabled());
    }

    void caseToggle() {
        WindowFixture f;
        SampleFiles files;
        QCheckBox* upcase = f.checkBox("CB_Upcase");
        // A click goes to the widget's centre by default, which may lie outside the box and its
        // text, where a checkbox ignores it; (8, 8) stays near the box.
        const auto toggle = [&] { QTest::mouseClick(upcase, Qt::LeftButton, {}, QPoint(8, 8)); };
        toggle(); // nothing shown yet: nothing to re-case
        QVERIFY(upcase->isChecked());
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
        // Back to lower case, so that the match below starts unchecked.
        toggle();

        runMatch(f, files);
        const QString sentence = f.label("L_Result")->text();
        toggle();
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5).toUpper());
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QCOMPARE(f.label("L_Result")->text(), sentence);
        QVERIFY(f.widget("I_Match")->isVisible());

        f.click(f.speedButton("B_Copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(SampleFiles::kAbcMd5).toUpper());

        toggle();
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
        f.click(f.speedButton("B_Copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(SampleFiles::kAbcMd5));
    }

    void fileCreatedLaterWaitsForTheNextChange() {
        WindowFixture f;
        SampleFiles files;
        const QString later = files.dir.filePath("plus-tard.txt");
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.edit("E_FileName")->setText(later);
        QVERIFY(!f.button("B_Check")->isEnabled());
        files.write("plus-tard.txt", "abc");
        QVERIFY(!f.button("B_Check")->isEnabled());
        // Creating the file changes nothing in the window; this blank, trimmed from the checksum,
        // is the edit that makes it look for the file again.
        f.type("E_Checksum", " ");
        QVERIFY(f.button("B_Check")->isEnabled());
    }

    void closeButtonEndsTheProgram() {
        WindowFixture f;
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        // The zero delay holds the click until exec() runs its loop, as quitting before that would
        // have no effect.
        QTimer::singleShot(0, f.window.get(), [&] { f.click(f.button("B_Close")); });
        // If the click doesn't end the loop, exec() returns 1 and the comparison fails instead of
        // the test hanging.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // safety net
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!f.window->isVisible());
    }
};

QTEST_MAIN(ModesTest)
#include "tst_modes.moc"
