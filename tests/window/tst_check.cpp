// The action button: digest, verdict, copy availability and the errors of a check.
#include "window_fixture.hpp"

#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QTextDocument>
#include <unistd.h>

namespace {

// Both sentences restate the window's wording in full, so a change of text there has to be
// repeated here. The %1 is filled with the file's bare name, as in kMatchSentence.arg("abc.txt").
const QString kMatchSentence = "L'empreinte du fichier %1, correspond bien au CheckSum entré.";
const QString kNoMatchSentence = "L'empreinte du fichier %1, ne correspond pas au CheckSum entré !";

} // namespace

// Qt Test calls the private slots one after another. Each test builds its own WindowFixture and
// SampleFiles, so no digest, verdict or mode carries over from one to the next, and a test that
// needs an earlier result has to run a first check itself.
class CheckTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before verdicts(), which then runs once per row. QFETCH finds a column by
    // its name and type, so both must agree with the ones declared here.
    void verdicts_data() {
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<QString>("fileName"); // "abc" is replaced by the sample's full path
        QTest::addColumn<bool>("upcase");
        QTest::addColumn<QString>("shownDigest");
        QTest::addColumn<bool>("match");
        const QString lower = SampleFiles::kAbcMd5;
        const QString upper = lower.toUpper();
        // The typed checksum is in capitals with blanks around it, yet it matches. The digest is
        // still shown in lowercase, because the case shown follows the check box and not what was
        // typed.
        QTest::newRow("uppercase checksum with blanks") << "  " + upper + " \t"
                                                        << "abc" << false << lower << true;
        QTest::newRow("shown in uppercase") << lower << "abc" << true << upper << true;
        // Only the first digit differs, 8 for 9. The checksum keeps its 32 digits, so the button
        // is enabled and the check runs to a mismatch, with the file's real digest on show.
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
        // The replacement works on a copy and leaves the blanks of the row in place: " \tabc  "
        // becomes the full path with a space and a tab before it and two spaces after.
        f.type("E_FileName", QString(fileName).replace("abc", files.abc));
        QVERIFY(f.button("B_Check")->isEnabled());
        // The results are read right after this call, so it must not return before the check is
        // done.
        f.click(f.button("B_Check"));

        QCOMPARE(f.edit("E_FileHash")->text(), shownDigest);
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QCOMPARE(f.widget("I_Match")->isVisible(), match);
        QCOMPARE(f.widget("I_NoMatch")->isVisible(), !match);
        // Only the file's own name, without its folders.
        QCOMPARE(f.label("L_Result")->text(),
                 (match ? kMatchSentence : kNoMatchSentence).arg("abc.txt"));
    }

    // The matching check comes first so that there is a tick to hide. In a fresh window I_Match
    // would be hidden anyway and the test would prove nothing.
    void mismatchAfterMatchHidesTheTick() {
        WindowFixture f;
        SampleFiles files;
        f.type("E_FileName", files.abc);
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.click(f.button("B_Check"));
        QVERIFY(f.widget("I_Match")->isVisible());
        // The backspace removes the final 2 and the 0 takes its place, so the checksum ends in f70
        // instead of f72.
        f.type("E_Checksum", "\b0"); // last digit changed: 32 digits, one wrong
        f.click(f.button("B_Check"));
        QVERIFY(!f.widget("I_Match")->isVisible());
        QVERIFY(f.widget("I_NoMatch")->isVisible());
        f.snapshot("mismatch");
    }

    // The name holds a printf pattern and a QString placeholder. The expected sentence is written
    // out whole, so it does not depend on arg() treating the %1 in the name correctly.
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
        // text() returns the string as it was set, even when the label would draw <i> as italics.
        // Only the format shows that the name is drawn literally.
        QCOMPARE(result->textFormat(), Qt::PlainText);
        QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), sentence);
        f.snapshot("markup-in-name");
    }

    void computeModeShowsNoVerdict() {
        WindowFixture f;
        SampleFiles files;
        f.click(f.radio("RB_Calc"));
        QVERIFY(!f.button("B_Check")->isEnabled());
        // An empty file is a valid choice: it has a digest of its own, and in this mode the button
        // needs no checksum.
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
        // Typing adds to what the field holds: 31 digits and this one make the 32 of an MD5
        // checksum.
        f.type("E_Checksum", "2");
        QVERIFY(check->isEnabled());
        // The checksum is still valid here, so the folder alone must disable the button.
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
        // Created after the first check, the spy counts only what the second one does. QLineEdit
        // signals only a real change, so clearing the field and writing the same digest again
        // would count 2.
        QSignalSpy digestChanges(f.edit("E_FileHash"), &QLineEdit::textChanged);
        const QString sentence = f.label("L_Result")->text();
        f.click(f.button("B_Check"));
        QCOMPARE(digestChanges.count(), 0); // same text written: no change event
        QCOMPARE(f.label("L_Result")->text(), sentence);
        QVERIFY(f.widget("I_Match")->isVisible());
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
    }

    // The window names the digest a valid checksum is; one wider than its field is seen whole
    // in the field's hint, as plain text. An MD5 checksum keeps the window's own words.
    void theWindowNamesTheDigestAndShowsALongChecksumWhole() {
        WindowFixture f;
        SampleFiles files;
        const QString sha512 =
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836"
            "ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
        const QString sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        f.type("E_Checksum", sha512);
        // Both digests have 128 hex digits, so the checksum cannot tell them apart and the title
        // names both.
        QCOMPARE(f.label("L_Title")->text(), QString("Vérification de l'empreinte SHA-512 ou "
                                                     "BLAKE2b-512"));
        QCOMPARE(f.edit("E_Checksum")->toolTip(), sha512);
        // Qt draws a tooltip that looks like rich text as markup, so the hint must not look like
        // it.
        QVERIFY(!Qt::mightBeRichText(f.edit("E_Checksum")->toolTip()));
        // Every label wide enough for its text.
        for (const char* name : {"L_Title", "L_InputCheckSum", "L_FileName", "Label3"}) {
            QLabel* label = f.label(name);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     name);
            // QRect::right() is left + width - 1: a label at 24 that is 245 wide ends at 268, its
            // last pixel column.
            QVERIFY2(label->geometry().right() < f.window->width(), name);
        }
        // Without clearing, the 64 digits would be added to the 128 already there.
        f.edit("E_Checksum")->clear();
        f.type("E_Checksum", sha256); // fits its field: no hint
        QCOMPARE(f.label("L_InputCheckSum")->text(),
                 QString("Entrez le checksum SHA-256 du fichier d'origine"));
        QVERIFY(f.edit("E_Checksum")->toolTip().isEmpty());
        f.edit("E_Checksum")->clear();
        f.check(SampleFiles::kAbcMd5, files.abc);
        QCOMPARE(f.label("L_Title")->text(), QString("Vérification de l'empreinte MD5 d'un fichier"));
        QCOMPARE(f.label("L_InputCheckSum")->text(),
                 QString("Entrez le checksum MD5 du fichier d'origine"));
        // Going back to MD5 must also restore the width, not just the words.
        QCOMPARE(f.label("L_InputCheckSum")->width(), 245);
        QVERIFY(f.edit("E_Checksum")->toolTip().isEmpty());
        QCOMPARE(f.label("L_Result")->text(), kMatchSentence.arg("abc.txt"));
    }

    // A file gone at the click is no verdict: an error box names it, the window keeps what it
    // showed.
    void vanishedFileIsAnErrorNamingIt() {
        WindowFixture f;
        SampleFiles files;
        f.check(SampleFiles::kAbcMd5, files.abc);
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        const QString sentence = f.label("L_Result")->text();
        // The file goes only after a complete check, so the digest, tick and sentence are there to
        // be kept.
        QVERIFY(QFile::remove(files.abc));
        f.click(f.button("B_Check"));
        QCOMPARE(f.errorTexts.size(), 1);
        QVERIFY2(f.errorTexts.first().startsWith("Le fichier \"" + files.abc + "\" n'existe plus"),
                 qPrintable(f.errorTexts.first()));
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QVERIFY(f.widget("I_Match")->isVisible());
        QVERIFY(!f.widget("I_NoMatch")->isVisible());
        QCOMPARE(f.label("L_Result")->text(), sentence);
    }

    // Root reads everything: the click is made with the rights of "nobody" in that case.
    void unreadableFileShowsTheErrorAndKeepsTheWindow() {
        WindowFixture f;
        SampleFiles files;
        // Others get only the right to pass through the folder, which "nobody" needs to reach the
        // file. The refusal then comes from the file and not from its folder.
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
        // Renaming keeps the permissions, so the path already in the field now leads to a file
        // without read rights.
        QVERIFY(QFile::rename(secret, files.abc));
        const bool root = geteuid() == 0;
        // The group changes first, because once the user is no longer root the group cannot be
        // changed.
        if (root)
            QVERIFY(setegid(65534) == 0 && seteuid(65534) == 0);
        f.click(f.button("B_Check"));
        // The user comes back first, which restores the right to reset the group. This precedes
        // the checks below because a failing QVERIFY leaves the slot at once, and later tests
        // would run without root's rights.
        if (root)
            QVERIFY(seteuid(0) == 0 && setegid(0) == 0);

        QVERIFY2(f.button("B_Check")->isEnabled(), "the button stays as it was");
        QCOMPARE(f.errorTexts.size(), 1);
        QCOMPARE(f.errorTexts.first(),
                 "Impossible d'ouvrir le fichier \"" + files.abc + "\". Permission denied.");
        // The expected title keeps the first letter of the application's name and lowercases the
        // rest: "ABCD" would give "Abcd".
        QCOMPARE(f.errorTitles.first(), QCoreApplication::applicationName().left(1) +
                                            QCoreApplication::applicationName().mid(1).toLower());
        QCOMPARE(f.edit("E_FileHash")->text(), digestBefore);
        QCOMPARE(f.label("L_Result")->text(), verdictBefore);
        QVERIFY(f.widget("I_Match")->isVisible());
        QVERIFY(f.window->isVisible());
        // The spy was set after the first check, so zero means the failed click did not rewrite
        // the name.
        QCOMPARE(fileNameChanges.count(), 0);
    }
};

// The .moc file is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
QTEST_MAIN(CheckTest)
#include "tst_check.moc"
