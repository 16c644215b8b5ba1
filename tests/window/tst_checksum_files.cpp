// Checksum lists and sidecar checksums, as a file reaches the window: named on the command line
// (TakeOutsideFile, which main calls), dropped, or chosen in the open-file dialog.
#include "digest/native_path.hpp"
#include "platform_drop.hpp"
#include "window_fixture.hpp"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace {

// Brings checksum lists, sidecar files and ordinary files to a window and checks which file name
// and checksum end up in its fields. The tests work on a fresh WindowFixture and a SampleFiles
// folder: they write their files, set the mode and the typed text, bring a file in, then read
// E_FileName and E_Checksum. That order matters, because what the checksum field holds when the
// file arrives decides whether it is filled. Some tests go on to click B_Check and compare
// E_FileHash, which shows that the file named is also the file read. Methods ending in _data
// supply the rows for the test of the same name.
const QString kAbc = SampleFiles::kAbcMd5;
const QString kEmpty = SampleFiles::kEmptyMd5;
// A checksum other than abc.txt's, so a field that was kept can be told from one that was filled
// again. It is also what autre.bin.md5 holds further down.
const QString kOther = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");

// Drops the file on the control, routed as the platform routes a drop; true when taken.
bool DropFile(QWidget* control, const QString& file) {
    QMimeData data;
    // The path enters the URL as given, ".." included; the drop through the linked folder depends
    // on that.
    data.setUrls({QUrl::fromLocalFile(file)});
    return DropOn(control, data);
}

// Gets the digest from Qt without going through the window, so it can serve as the expected value.
// The result is 32 lower-case hexadecimal digits. The whole file is held in memory, which suits
// small samples only.
QByteArray Md5Of(const QString& file) {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Md5).toHex();
}

// md5sum's digest of the name, read from the folder: the file the system opens for that name.
QString Md5sumOf(const QString& folder, const QString& name) {
    QProcess md5sum;
    // The name stays relative, so it is the system that resolves it, links included, from this
    // folder.
    md5sum.setWorkingDirectory(folder);
    md5sum.start(QStringLiteral("md5sum"), {name});
    md5sum.waitForFinished();
    // The digest is the first 32 characters of the line; separators and the name follow. If md5sum
    // could not be started the result is empty, and the caller's comparison with Md5Of fails.
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32));
}

} // namespace

class ChecksumFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // E_FileName and E_Checksum after a list of one entry, or no list, is named on the command
    // line in verify mode.
    // The expected file is relative to the sample folder; "=" stands for the list itself.
    void aListBringsItsOneExistingFile_data() {
        // typed is put in E_Checksum before the list arrives, and checksum is what the field must
        // hold afterwards. The values of a row follow the order of these columns.
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("checksum");
        const QByteArray abc = SampleFiles::kAbcMd5, empty = SampleFiles::kEmptyMd5;
        const QByteArray sha256 =
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        QTest::newRow("md5sum text mode") << "MD5SUMS" << abc + "  abc.txt\n"
                                          << ""
                                          << "abc.txt" << kAbc;
        // The "*" before the name is md5sum's binary marker and must not become part of the name.
        // The digits reach the field in the case the list gives them.
        QTest::newRow("binary marker, upper case") << "abc.txt.md5" << abc.toUpper() + " *abc.txt\n"
                                                   << ""
                                                   << "abc.txt" << kAbc.toUpper();
        // Neither the name of this list nor a final newline helps here: the content alone makes it
        // a list.
        QTest::newRow("BSD format, any name") << "sommes.txt"
                                              << "MD5 (abc.txt) = " + abc << ""
                                              << "abc.txt" << kAbc;
        // The entry is the third line. The comment and the blank line do not count as entries, and
        // the carriage return must not stick to the file name.
        QTest::newRow("CR LF, comments and blank lines")
            << "liste.md5"
            << "# sommes MD5\r\n\r\n" + abc + "  abc.txt\r\n"
            << ""
            << "abc.txt" << kAbc;
        // The leading "./" is gone from the expected path, while the subfolder stays.
        QTest::newRow("a name in a subfolder") << "MD5SUMS" << empty + "  ./dossier/vide.bin\n"
                                               << ""
                                               << "dossier/vide.bin" << kEmpty;
        // The list still changes the file name; only the checksum field is left alone.
        QTest::newRow("a checksum typed before stays") << "MD5SUMS" << abc + "  abc.txt\n"
                                                       << kOther << "abc.txt" << kOther;
        QTest::newRow("a single entry, its file absent") << "MD5SUMS" << abc + "  absent.iso\n"
                                                         << ""
                                                         << "absent.iso" << kAbc;
        // A list of one entry of any algorithm fills the window; no algorithm has 60 digits.
        QTest::newRow("a SHA-256 list of one entry") << "SHA256SUMS" << sha256 + "  abc.txt\n"
                                                     << ""
                                                     << "abc.txt" << QString(sha256);
        // The name and layout are those of a good list, so only the digit count can turn it down.
        // The list is then an ordinary file: its own path goes in the name field and no checksum
        // is filled in.
        QTest::newRow("a 60-digit checksum is of no algorithm")
            << "SHA256SUMS" << sha256.left(60) + "  abc.txt\n"
            << ""
            << "="
            << "";
        QTest::newRow("a checksum alone names no file") << "abc.md5" << abc + "\n"
                                                        << ""
                                                        << "="
                                                        << "";
    }
    void aListBringsItsOneExistingFile() {
        QFETCH(QString, listName);
        QFETCH(QByteArray, list);
        QFETCH(QString, typed);
        QFETCH(QString, fileName);
        QFETCH(QString, checksum);
        WindowFixture f;
        SampleFiles files;
        files.write("dossier/vide.bin", "");
        const QString listPath = files.write(listName, list);
        // Typing comes before the list. Done afterwards, it would simply overwrite the list's
        // checksum, and the row would prove nothing.
        if (!typed.isEmpty())
            f.type("E_Checksum", typed);
        f.takeOutsideFile(listPath);
        const QString expected = fileName == "=" ? listPath : files.dir.filePath(fileName);
        QCOMPARE(f.edit("E_FileName")->text(), expected);
        QCOMPARE(f.edit("E_Checksum")->text(), checksum);
        // "Vérifier" waits for a file that exists.
        QCOMPARE(f.button("B_Check")->isEnabled(), !checksum.isEmpty() && QFile::exists(expected));
        QVERIFY2(f.errorTexts.isEmpty(), qPrintable(f.errorTexts.join('\n')));
    }

    // A list broken by a line that is no list line is taken as an ordinary file, and a box says
    // why.
    void aBrokenListIsAFileAndSaysSo() {
        WindowFixture f;
        SampleFiles files;
        // Two good lines make the file look like a list before the third breaks it, hence the
        // "ligne 3" in the message.
        const QString listPath =
            files.write("MD5SUMS", QByteArray(SampleFiles::kAbcMd5) + "  abc.txt\n" +
                                       SampleFiles::kEmptyMd5 + "  vide.bin\nvoir le site\n");
        f.takeOutsideFile(listPath);
        QCOMPARE(f.edit("E_FileName")->text(), listPath);
        // Comparing the whole list of messages also proves that there was exactly one box.
        QCOMPARE(f.errorTexts, QStringList(QStringLiteral(
                                   "Ce fichier commence comme une liste de checksums, mais "
                                   "sa ligne 3 n'est pas une ligne de liste : il n'est "
                                   "pas vérifié comme une liste.")));
    }

    // A terabyte that is no list is taken as it is, at once: only its first bytes are read.
    void aHugeFileIsTakenAsItIs() {
        WindowFixture f;
        SampleFiles files;
        const QString huge = files.write("disque.img", "");
        // Extends the empty file to 2^40 bytes without writing data, so where the file system
        // supports sparse files it takes almost no disk space. A file system that refuses this
        // size fails the test here.
        QVERIFY(QFile::resize(huge, qint64(1) << 40));
        QElapsedTimer timer;
        timer.start();
        f.takeOutsideFile(huge);
        // Reading 2^40 bytes in 5 seconds would take some 220 GB per second, so the limit
        // separates the two behaviours even on a slow machine.
        QVERIFY2(timer.elapsed() < 5000, "the whole file was read");
        QCOMPARE(f.edit("E_FileName")->text(), huge);
        QVERIFY(f.edit("E_Checksum")->text().isEmpty());
    }

    // A list dropped in verify mode brings its file; in compute mode it is an ordinary file.
    void aDroppedList() {
        // Each mode gets its own window and folder, so nothing the first pass filled in can help
        // the second.
        for (const bool computeMode : {false, true}) {
            WindowFixture f;
            SampleFiles files;
            const QString list =
                files.write("MD5SUMS", QByteArray(SampleFiles::kAbcMd5) + "  abc.txt\n");
            // The mode is chosen before the drop because it decides how the list is taken.
            if (computeMode)
                f.click(f.radio("RB_Calc"));
            QVERIFY(DropFile(f.edit("E_FileName"), list));
            QCOMPARE(f.edit("E_FileName")->text(), computeMode ? list : files.abc);
            QCOMPARE(f.edit("E_Checksum")->text(), computeMode ? QString() : kAbc);
            // On for a different reason in each mode: verify mode has a file and a checksum,
            // compute mode needs the file alone.
            QVERIFY(f.button("B_Check")->isEnabled());
            f.click(f.button("B_Check"));
            // In compute mode the digest is that of the list's own bytes, not of the file it
            // names.
            QCOMPARE(f.edit("E_FileHash")->text(), computeMode ? QString(Md5Of(list)) : kAbc);
            if (!computeMode)
                QVERIFY(f.widget("I_Match")->isVisible());
        }
    }

    // The sidecar abc.txt.md5 fills an empty checksum field, whichever way the file comes.
    void theSidecarFillsAnEmptyChecksum_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("computeMode");
        QTest::addColumn<QString>("checksum");
        // Three ways with five states of the field give fifteen rows. The way is part of each
        // row's name, so the names stay distinct. Blanks count as an empty field, but four digits
        // already count as the user's own.
        for (const QString way : {"dialog", "drop", "command line"}) {
            QTest::addRow("%s, empty field", qPrintable(way)) << way << "" << false << kAbc;
            QTest::addRow("%s, blanks only", qPrintable(way)) << way << "  " << false << kAbc;
            QTest::addRow("%s, the user's checksum", qPrintable(way))
                << way << kOther << false << kOther;
            QTest::addRow("%s, the user's unfinished checksum", qPrintable(way))
                << way << "0cc1" << false << "0cc1";
            QTest::addRow("%s, compute mode", qPrintable(way)) << way << "" << true << "";
        }
    }
    void theSidecarFillsAnEmptyChecksum() {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(bool, computeMode);
        QFETCH(QString, checksum);
        WindowFixture f;
        SampleFiles files;
        // The sidecar's name is the full file name plus ".md5", and it has to exist before the
        // file is brought in.
        files.write("abc.txt.md5", QByteArray(SampleFiles::kAbcMd5) + " *abc.txt\n");
        if (computeMode)
            f.click(f.radio("RB_Calc"));
        if (!typed.isEmpty())
            f.type("E_Checksum", typed);
        if (way == "dialog") {
            // The answer is set before the click, because the click is what asks for the file.
            f.dialogAnswer = files.abc;
            f.click(f.speedButton("B_OpenFile"));
        } else if (way == "drop") {
            // The drop lands on the checksum field on purpose: the file must still go to
            // E_FileName.
            QVERIFY(DropFile(f.edit("E_Checksum"), files.abc));
        } else {
            f.takeOutsideFile(files.abc);
        }
        QCOMPARE(f.edit("E_FileName")->text(), files.abc);
        QCOMPARE(f.edit("E_Checksum")->text(), checksum);
        // The unfinished "0cc1" has 4 digits, so the button stays off although a file is named. In
        // compute mode the field is empty and the button is on.
        QCOMPARE(f.button("B_Check")->isEnabled(), computeMode || checksum.size() == 32);
    }

    // "lnk/.." is the parent of the link's target: the window checks the file that md5sum and
    // the system open for that name, not the one its folded text would name.
    void aNameThroughALinkedFolderIsTheFileTheSystemOpens_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("command line") << "command line";
        QTest::newRow("a list line") << "list";
        QTest::newRow("a drop") << "drop";
    }
    void aNameThroughALinkedFolderIsTheFileTheSystemOpens() {
        QFETCH(QString, way);
        WindowFixture f;
        SampleFiles files;
        QVERIFY(QDir(files.dir.path()).mkpath("reel/sous"));
        // The link's target is relative to the folder that holds the link, so "lien" leads to
        // reel/sous and "lien/.." is reel. Hence "lien/../x.bin" is reel/x.bin for the system,
        // while folding the text would give the x.bin beside the link.
        QVERIFY(QFile::link("reel/sous", files.dir.filePath("lien")));
        // The two files differ in content, so a digest tells which one was read.
        files.write("reel/x.bin", "ce que le système ouvre");
        files.write("x.bin", "ce que le texte replié désigne");
        const QString oracle = Md5sumOf(files.dir.path(), "lien/../x.bin");
        // Confirms that the system goes through the link as expected before the window is judged
        // by that digest.
        QCOMPARE(oracle, QString(Md5Of(files.dir.filePath("reel/x.bin"))));
        if (way == "list") {
            const QString list = files.write("MD5SUMS", oracle.toLatin1() + "  lien/../x.bin\n");
            QVERIFY(DropFile(f.edit("E_FileName"), list));
        } else if (way == "drop") {
            // No list supplies the checksum in this way, so it is typed first; in the list way the
            // field starts empty and the list must fill it.
            f.type("E_Checksum", oracle);
            QVERIFY(DropFile(f.edit("E_FileName"), files.dir.path() + "/lien/../x.bin"));
        } else {
            // As main names the file given on the command line.
            f.type("E_Checksum", oracle);
            // The relative name is resolved against the sample folder, so this object has to live
            // until the statement below is done.
            const InFolder inside(files.dir.path());
            f.takeOutsideFile(
                QString::fromStdU16String(digest::AbsolutePathText(u"lien/../x.bin")));
        }
        // The path is shown unfolded. A window that tidied it would name the other x.bin.
        QCOMPARE(f.edit("E_FileName")->text(), files.dir.path() + "/lien/../x.bin");
        QCOMPARE(f.edit("E_Checksum")->text(), oracle);
        f.click(f.button("B_Check"));
        QCOMPARE(f.edit("E_FileHash")->text(), oracle);
        QVERIFY(f.widget("I_Match")->isVisible());
    }

    // A checksum that a list or sidecar put in the field belongs to that file: the next list or
    // sidecar replaces it, and a file that brings none clears it. The user's own stays.
    void aListOrSidecarReplacesWhatAnotherPut_data() {
        // first and second are a way and a file name separated by a space; typedBetween is what
        // the user types between the two, if anything.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typedBetween");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("checksum");
        // Matches no list or sidecar of this test, so a row that expects it cannot pass because a
        // file happened to bring the same value.
        const QString mine = QStringLiteral("11111111111111111111111111111111");
        QTest::newRow("a list dropped, then another") << "drop A.md5"
                                                      << ""
                                                      << "drop B.md5"
                                                      << "vide.bin" << kEmpty;
        QTest::newRow("two lists on the command line") << "command line A.md5"
                                                       << ""
                                                       << "command line B.md5"
                                                       << "vide.bin" << kEmpty;
        QTest::newRow("a list, then a sidecar through the dialog") << "drop A.md5"
                                                                   << ""
                                                                   << "dialog autre.bin"
                                                                   << "autre.bin" << kOther;
        QTest::newRow("a sidecar through the dialog, then a list") << "dialog abc.txt"
                                                                   << ""
                                                                   << "drop B.md5"
                                                                   << "vide.bin" << kEmpty;
        QTest::newRow("a sidecar, then a file without one, dropped") << "dialog abc.txt"
                                                                     << ""
                                                                     << "drop seul.bin"
                                                                     << "seul.bin"
                                                                     << "";
        QTest::newRow("a list, then a file without sidecar through the dialog") << "drop A.md5"
                                                                                << ""
                                                                                << "dialog seul.bin"
                                                                                << "seul.bin"
                                                                                << "";
        // Typing over the list's checksum makes it the user's. The second list then changes the
        // file name but not the checksum.
        QTest::newRow("a list, the user's checksum typed over it, another list")
            << "drop A.md5" << mine << "drop B.md5"
            << "vide.bin" << mine;
        QTest::newRow("the user's checksum typed over a sidecar's, a file without one")
            << "dialog abc.txt" << mine << "dialog seul.bin"
            << "seul.bin" << mine;
    }
    void aListOrSidecarReplacesWhatAnotherPut() {
        QFETCH(QString, first);
        QFETCH(QString, typedBetween);
        QFETCH(QString, second);
        QFETCH(QString, file);
        QFETCH(QString, checksum);
        WindowFixture f;
        SampleFiles files;
        files.write("A.md5", QByteArray(SampleFiles::kAbcMd5) + "  abc.txt\n");
        files.write("B.md5", QByteArray(SampleFiles::kEmptyMd5) + "  vide.bin\n");
        // A sidecar may hold a bare checksum, since its own name tells which file it belongs to.
        // Brought in as a list, such a line names no file.
        files.write("abc.txt.md5", QByteArray(SampleFiles::kAbcMd5) + "\n");
        files.write("autre.bin", "a");
        files.write("autre.bin.md5", kOther.toLatin1() + " *autre.bin\n");
        files.write("seul.bin", "seul");
        const auto take = [&](const QString& how) {
            // Splits at the last space: "command line A.md5" gives the way "command line" and the
            // name "A.md5". File names in the rows must therefore contain no space.
            const QString way = how.section(' ', 0, -2);
            const QString name = files.dir.filePath(how.section(' ', -1));
            if (way == "drop") {
                QVERIFY(DropFile(f.edit("E_FileName"), name));
            } else if (way == "dialog") {
                f.dialogAnswer = name;
                f.click(f.speedButton("B_OpenFile"));
            } else {
                f.takeOutsideFile(name);
            }
        };
        take(first);
        // If the first file had put nothing in the field, the second would have nothing to replace
        // or clear.
        QVERIFY(!f.edit("E_Checksum")->text().isEmpty());
        if (!typedBetween.isEmpty()) {
            QLineEdit* field = f.edit("E_Checksum");
            field->setFocus();
            field->selectAll();
            // Real key presses over the selected text: QLineEdit reports them as the user's
            // editing through textEdited, which setText does not emit.
            QTest::keyClicks(field, typedBetween);
        }
        take(second);
        QCOMPARE(f.edit("E_FileName")->text(), files.dir.filePath(file));
        QCOMPARE(f.edit("E_Checksum")->text(), checksum);
        // Only rows that end with the file's true checksum can show a match. Those that end with
        // the user's checksum or an empty field stop here.
        if (checksum == QString(Md5Of(files.dir.filePath(file)))) {
            f.click(f.button("B_Check"));
            QVERIFY(f.widget("I_Match")->isVisible());
        }
    }
};

// Creates the QApplication and runs the private slots. The .moc file is included after the class
// because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ChecksumFilesTest)
#include "tst_checksum_files.moc"
