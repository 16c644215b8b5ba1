// The action button: digest, verdict, copy availability and the errors of a check.
#include "window_fixture.hpp"

#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <unistd.h>

namespace {

const QString kMatchSentence = "L'empreinte du fichier %1, correspond bien au CheckSum entré.";
const QString kNoMatchSentence = "L'empreinte du fichier %1, ne correspond pas au CheckSum entré !";

} // namespace

class CheckTest : public QObject {
    Q_OBJECT

  private slots:
    void verdicts_data() {
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<QString>("fileName"); // "abc" is replaced by the sample's full path
        QTest::addColumn<bool>("upcase");
        QTest::addColumn<QString>("shownDigest");
        QTest::addColumn<bool>("match");
        const QString lower = SampleFiles::kAbcMd5;
        const QString upper = lower.toUpper();
        QTest::newRow("uppercase checksum with blanks") << "  " + upper + " \t"
                                                        << "abc" << false << lower << true;
        QTest::newRow("shown in uppercase") << lower << "abc" << true << upper << true;
        QTest::newRow("one digit differs") << "800150983cd24fb0d6963f7d28e17f72"
                                           << "abc" << false << lower << false;
        QTest::newRow("file name with blanks around")
            << lower << " \tabc  " << false << lower << true;
    }

    void verdicts() {
        QFETCH(QString, checksum);
        QFETCH(QString, fileName);
        QFETCH(bool, upcase);
        QFETCH(QString, shownDigest);
        QFETCH(bool, match);
        WindowFixture f;
        SampleFiles files;
        f.checkBox("CB_Upcase")->setChecked(upcase);
        f.type("E_Checksum", checksum);
        f.type("E_FileName", QString(fileName).replace("abc", files.abc));
        QVERIFY(f.button("B_Check")->isEnabled());
        f.click(f.button("B_Check"));

        QCOMPARE(f.edit("E_FileHash")->text(), shownDigest);
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QCOMPARE(f.widget("I_Match")->isVisible(), match);
        QCOMPARE(f.widget("I_NoMatch")->isVisible(), !match);
        // Only the file's own name, without its folders.
        QCOMPARE(f.label("L_Result")->text(),
                 (match ? kMatchSentence : kNoMatchSentence).arg("abc.txt"));
    }

    void mismatchAfterMatchHidesTheTick() {
        WindowFixture f;
        SampleFiles files;
        f.type("E_FileName", files.abc);
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.click(f.button("B_Check"));
        QVERIFY(f.widget("I_Match")->isVisible());
        f.type("E_Checksum", "\b0"); // last digit changed: 32 digits, one wrong
        f.click(f.button("B_Check"));
        QVERIFY(!f.widget("I_Match")->isVisible());
        QVERIFY(f.widget("I_NoMatch")->isVisible());
        f.snapshot("mismatch");
    }

    void nameWithPercentIsNotInterpreted() {
        WindowFixture f;
        SampleFiles files;
        const QString odd = files.write("100%s %1 é.bin", "abc");
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.edit("E_FileName")->setText(odd);
        f.click(f.button("B_Check"));
        QCOMPARE(f.label("L_Result")->text(),
                 "L'empreinte du fichier 100%s %1 é.bin, correspond bien au CheckSum entré.");
    }

    // What a screen reader says is what the label draws: both read markup in the name as text.
    void nameWithMarkupIsShownLiterally() {
        WindowFixture f;
        SampleFiles files;
        f.check(SampleFiles::kAbcMd5, files.write("rapport<i>final.txt", "abc"));
        const QString sentence = kMatchSentence.arg("rapport<i>final.txt");
        QLabel* result = f.label("L_Result");
        QCOMPARE(result->text(), sentence);
        QCOMPARE(result->textFormat(), Qt::PlainText);
        QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), sentence);
        f.snapshot("markup-in-name");
    }

    void computeModeShowsNoVerdict() {
        WindowFixture f;
        SampleFiles files;
        f.click(f.radio("RB_Calc"));
        QVERIFY(!f.button("B_Check")->isEnabled());
        f.type("E_FileName", files.empty);
        QVERIFY(f.button("B_Check")->isEnabled());
        f.click(f.button("B_Check"));
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kEmptyMd5));
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QVERIFY(f.label("L_Result")->text().isEmpty());
        QVERIFY(!f.widget("I_Match")->isVisible() && !f.widget("I_NoMatch")->isVisible());
    }

    void checkButtonAvailability() {
        WindowFixture f;
        SampleFiles files;
        QPushButton* check = f.button("B_Check");
        f.type("E_FileName", files.abc);
        QVERIFY(!check->isEnabled()); // verify mode, empty checksum
        f.type("E_Checksum", "900150983cd24fb0d6963f7d28e17f7");
        QVERIFY(!check->isEnabled()); // 31 digits
        f.type("E_Checksum", "2");
        QVERIFY(check->isEnabled());
        f.edit("E_FileName")->setText(files.folder);
        QVERIFY(!check->isEnabled());
        f.click(f.radio("RB_Calc"));
        QVERIFY(!check->isEnabled()); // a folder, in compute mode too
        f.edit("E_FileName")->setText(files.abc);
        QVERIFY(check->isEnabled());
    }

    void secondRunWithoutChangeLooksTheSame() {
        WindowFixture f;
        SampleFiles files;
        f.check(SampleFiles::kAbcMd5, files.abc);
        QSignalSpy digestChanges(f.edit("E_FileHash"), &QLineEdit::textChanged);
        const QString sentence = f.label("L_Result")->text();
        f.click(f.button("B_Check"));
        QCOMPARE(digestChanges.count(), 0); // same text written: no change event
        QCOMPARE(f.label("L_Result")->text(), sentence);
        QVERIFY(f.widget("I_Match")->isVisible());
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
    }

    void vanishedFileGivesMismatchWithoutMessage() {
        WindowFixture f;
        SampleFiles files;
        f.check(SampleFiles::kAbcMd5, files.abc);
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QVERIFY(QFile::remove(files.abc));
        f.click(f.button("B_Check"));
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
        QVERIFY(!f.speedButton("B_Copy")->isEnabled());
        QVERIFY(f.widget("I_NoMatch")->isVisible());
        QCOMPARE(f.label("L_Result")->text(), kNoMatchSentence.arg("abc.txt"));
        QVERIFY(f.errorTexts.isEmpty());
    }

    // Root reads everything: the click is made with the rights of "nobody" in that case.
    void unreadableFileShowsTheErrorAndKeepsTheWindow() {
        WindowFixture f;
        SampleFiles files;
        QFile::setPermissions(files.dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ExeOther);
        const QString secret = files.write("secret.bin", "abc");
        QFile::setPermissions(secret, QFile::WriteOwner);
        // A digest and a verdict on show, then the same name made unreadable.
        f.check(SampleFiles::kAbcMd5, files.abc);
        QVERIFY(f.widget("I_Match")->isVisible());
        const QString digestBefore = f.edit("E_FileHash")->text();
        const QString verdictBefore = f.label("L_Result")->text();
        QSignalSpy fileNameChanges(f.edit("E_FileName"), &QLineEdit::textChanged);

        // The file itself, not a link to it: a link the user may not read is no file at all.
        QVERIFY(QFile::remove(files.abc));
        QVERIFY(QFile::rename(secret, files.abc));
        const bool root = geteuid() == 0;
        if (root)
            QVERIFY(setegid(65534) == 0 && seteuid(65534) == 0);
        f.click(f.button("B_Check"));
        if (root)
            QVERIFY(seteuid(0) == 0 && setegid(0) == 0);

        QVERIFY2(f.button("B_Check")->isEnabled(), "the button stays as it was");
        QCOMPARE(f.errorTexts.size(), 1);
        QCOMPARE(f.errorTexts.first(),
                 "Impossible d'ouvrir le fichier \"" + files.abc + "\". Permission denied.");
        QCOMPARE(f.errorTitles.first(), QCoreApplication::applicationName().left(1) +
                                            QCoreApplication::applicationName().mid(1).toLower());
        QCOMPARE(f.edit("E_FileHash")->text(), digestBefore);
        QCOMPARE(f.label("L_Result")->text(), verdictBefore);
        QVERIFY(f.widget("I_Match")->isVisible());
        QVERIFY(f.window->isVisible());
        QCOMPARE(fileNameChanges.count(), 0);
    }
};

QTEST_MAIN(CheckTest)
#include "tst_check.moc"
