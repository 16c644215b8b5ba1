// The real program's answers on the terminal. They come before Qt starts: the program runs here
// with the X11 platform and no display, where starting Qt would abort.
#include "empreinte_version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, where there is one. The tests start the built program as a child process and judge it
// by its exit code, its two output streams and the files it leaves.
class CommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void answersWithoutADisplay_data() {
        // The column names and types must match the QFETCH lines of answersWithoutADisplay, which
        // look them up by name at run time.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // One text serves both outcomes: it goes to standard output with exit code 0 when help is
        // asked for, and to standard error with exit code 2, after a line naming the mistake, when
        // the arguments are wrong.
        const QString usage =
            QStringLiteral("Usage : empreinte [-h | --help] [--version] [--import-key CLÉ] [--] "
                           "[FICHIER]\n"
                           "        empreinte --create-list [--] DOSSIER|FICHIER...\n");
        const QString version = QStringLiteral("empreinte " EMPREINTE_VERSION "\n");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
        QTest::newRow("-h after a file")
            << QStringList{"image.iso", "-h"} << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("--version after --help")
            << QStringList{"--version", "--help"} << 0 << version << QString();
        // The + binds tighter than <<, so the message and the usage land in one cell, the expected
        // standard error.
        QTest::newRow("unknown short option") << QStringList{"-x", "image.iso"} << 2 << QString()
                                              << "empreinte : option inconnue -x\n" + usage;
        QTest::newRow("unknown long option after a file")
            << QStringList{"image.iso", "--verifier"} << 2 << QString()
            << "empreinte : option inconnue --verifier\n" + usage;
        QTest::newRow("--import-key without its file")
            << QStringList{"--import-key"} << 2 << QString()
            << "empreinte : l'option --import-key demande un argument\n" + usage;
        // Qt would take -platform for itself if it saw the arguments first; exit code 2 shows that
        // the program's own reading comes before.
        QTest::newRow("one of Qt's own options")
            << QStringList{"-platform", "offscreen"} << 2 << QString()
            << "empreinte : option inconnue -platform\n" + usage;
        QTest::newRow("a list of nothing")
            << QStringList{"--create-list"} << 2 << QString()
            << "empreinte : --create-list attend un DOSSIER ou des FICHIERS\n" + usage;
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        // The child gets the caller's environment less the two display variables, so that a
        // desktop session running the tests cannot lend it a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(EMPREINTE_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        // A crash or an abort shows here. It has to be checked before the exit code, which means
        // something only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
        // Where nothing is expected, the output must be empty; otherwise it need only start with
        // the expected text, because the help goes on after the usage with a line for each option.
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        // Standard error is compared whole, so one stray warning fails the row.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
    }

    // --import-key tells each key by its name and whole fingerprint and keeps it in the data
    // folder XDG_DATA_HOME names; a file that holds no key keeps nothing and says why.
    void importsAKey() {
        // The folder is removed with this object at the end of the test, and the user's own keys
        // are never touched. Both runs below share it, so the second finds what the first one
        // kept.
        QTemporaryDir data;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        // The process is returned through a pointer because a QProcess can be neither copied nor
        // moved, and the caller still has to read its exit code and output.
        const auto run = [&](const QString& file) {
            auto program = std::make_unique<QProcess>();
            program->setProcessEnvironment(environment);
            program->start(QStringLiteral(EMPREINTE_PROGRAM), {QStringLiteral("--import-key"), file});
            program->waitForFinished(20000);
            return program;
        };
        const QString fixtures = QStringLiteral(EMPREINTE_OPENPGP_FIXTURES);
        const auto kept = run(fixtures + "/lists.pgp");
        QCOMPARE(kept->exitCode(), 0);
        // The fingerprint's forty digits are shown in groups of four; the file checked below is
        // named by the same digits without the blanks.
        QCOMPARE(QString::fromUtf8(kept->readAllStandardOutput()),
                 QStringLiteral("Clé conservée : Éditeur Listes <listes@example.org>, clé 6377 "
                                "4859 9187 941D 1C0D 5205 653F CB52 EA04 D915\n"));
        QVERIFY(QFile::exists(data.path() +
                              "/empreinte/keys/637748599187941D1C0D5205653FCB52EA04D915.pgp"));

        // A list of checksums is a readable file but no key. The exit code is 1, apart from the 2
        // given for wrong arguments.
        const auto refused = run(fixtures + "/MD5SUMS");
        QCOMPARE(refused->exitCode(), 1);
        QCOMPARE(QString::fromUtf8(refused->readAllStandardError()),
                 QStringLiteral("Ce fichier n'est pas une clé OpenPGP lisible\n"));
        // One file still: the refused import added nothing and did not remove the key kept before.
        QCOMPARE(QDir(data.path() + "/empreinte/keys").entryList(QDir::Files).size(), 1);
    }

    // The help names each option the program takes, the short one and the end of options too.
    void theHelpNamesEveryOption() {
        QProcess program;
        program.start(QStringLiteral(EMPREINTE_PROGRAM), {QStringLiteral("-h")});
        QVERIFY(program.waitForFinished(20000));
        const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
        // The blank after each name makes the match whole: "-- " finds the line for the end of the
        // options and not the one for --version.
        for (const QString option :
             {"-h, --help ", "--version ", "--create-list ", "--import-key ", "-- "}) {
            // Only a line that starts with two blanks and the option counts, so a mention in the
            // usage lines is not enough.
            const auto named = [&](const QString& line) { return line.startsWith("  " + option); };
            QVERIFY2(std::any_of(lines.begin(), lines.end(), named), qPrintable(option));
        }
    }

    // No locale set, or the C locale: the window opens without a word on the terminal about the
    // character set (Qt 6.8 would otherwise tell of its switch to UTF-8).
    void startsSilentlyInTheCLocale_data() {
        QTest::addColumn<QString>("variable");
        QTest::newRow("no locale") << QString();
        QTest::newRow("LANG=C") << "LANG";
        QTest::newRow("LC_ALL=C") << "LC_ALL";
        QTest::newRow("LC_CTYPE=POSIX") << "LC_CTYPE";
    }
    void startsSilentlyInTheCLocale() {
        QFETCH(QString, variable);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // keys() returns a list of its own, so removing variables inside the loop is sound. All of
        // them must go, since a leftover LC_ALL would override the one variable the row sets.
        for (const QString& name : environment.keys())
            if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_"))
                environment.remove(name);
        // An empty name, the first row, leaves no locale variable at all. LC_CTYPE gets POSIX, the
        // other two get C.
        if (!variable.isEmpty())
            environment.insert(variable, variable == "LC_CTYPE" ? "POSIX" : "C");
        // The offscreen platform lets the window open on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(EMPREINTE_PROGRAM), QStringList());
        // The notice would come as Qt starts, well before the window is shown.
        QVERIFY2(!program.waitForFinished(3000), program.readAllStandardError().constData());
        // Nobody closes the window, so the program is killed; waiting for its end then lets the
        // rest of its output be read.
        program.kill();
        program.waitForFinished();
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // Only the word "locale", in any case, fails the test; other messages on standard error
        // are let through.
        QVERIFY2(!err.contains("locale", Qt::CaseInsensitive), qPrintable(err));
    }
};

// The test process needs no display of its own, as the windows belong to the child processes, so
// it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
