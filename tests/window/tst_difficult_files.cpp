// Files the check must not misreport: reads that fail, links the user may not read, system
// texts in the locale's character set, and names that are not UTF-8.
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "platform_drop.hpp"
#include "support/locale_switch.hpp"
#include "support/scripted_reads.hpp"
#include "window/local_file_url.hpp"
#include "window_fixture.hpp"

#include <QCryptographicHash>
#include <QMimeData>
#include <QRandomGenerator>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// What a check leaves on show, to be compared before and after another click.
struct Shown {
    // The texts and flags are copied out of the widgets, so a snapshot taken before a click keeps
    // its values whatever the click changes.
    explicit Shown(const WindowFixture& f)
        : digest(f.edit("E_FileHash")->text()), verdict(f.label("L_Result")->text()),
          match(f.widget("I_Match")->isVisible()), noMatch(f.widget("I_NoMatch")->isVisible()),
          copy(f.speedButton("B_Copy")->isEnabled()) {}
    // Compares member by member, so a member added below joins the comparison without further
    // code, provided the constructor fills it.
    bool operator==(const Shown&) const = default;
    QString digest, verdict;
    bool match, noMatch, copy;
};

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class DifficultFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // failAfter counts the bytes delivered before the error: 400 << 10 is 409600, well inside the
    // file of 1048576 bytes that the test writes, while 0 fails at once.
    void failedReadShowsTheErrorAndKeepsTheWindow_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("compute");
        QTest::addColumn<qint64>("failAfter");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("systemText");
        QTest::newRow("verify, EIO after 400 KB")
            << QByteArray("C") << false << qint64(400 << 10) << EIO << "Input/output error";
        QTest::newRow("compute, EIO at the first read")
            << QByteArray("C") << true << qint64(0) << EIO << "Input/output error";
        QTest::newRow("verify, a read that would wait")
            << QByteArray("C") << false << qint64(4096) << EAGAIN
            << "Resource temporarily unavailable";
        QTest::newRow("fr_FR.UTF-8") << QByteArray("fr_FR.UTF-8") << false << qint64(400 << 10)
                                     << EPERM << "Opération non permise";
        // The same sentence is expected as in the UTF-8 row, though the system's "é" is the single
        // byte E9 here and C3 A9 there: the message has to be decoded by the locale in force.
        QTest::newRow("fr_FR.ISO-8859-1") << QByteArray("fr_FR.ISO-8859-1") << true
                                          << qint64(400 << 10) << EPERM << "Opération non permise";
    }

    // A good check first, then the same click with reads that fail part-way: the box, and
    // nothing of the earlier result changed.
    void failedReadShowsTheErrorAndKeepsTheWindow() {
        QFETCH(QByteArray, locale);
        QFETCH(bool, compute);
        QFETCH(qint64, failAfter);
        QFETCH(int, errorNumber);
        QFETCH(QString, systemText);
        WindowFixture f;
        SampleFiles files;
        QByteArray bytes(1 << 20, '\0');
        // The fixed seed gives the same bytes on every run; 1048576 bytes are filled as 262144
        // words of four bytes.
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString data = files.write("donnees.bin", bytes);
        // Computed from the bytes in memory, so the first check is compared with a digest that
        // owes nothing to reading the file.
        const QString md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        if (compute)
            f.click(f.radio("RB_Calc"));
        else
            f.type("E_Checksum", md5);
        f.type("E_FileName", data);
        f.click(f.button("B_Check"));
        QCOMPARE(f.edit("E_FileHash")->text(), md5);
        const Shown before(f);

        LocaleSwitch switched(locale.constData());
        QVERIFY2(switched.switched(), "the locale is missing: scripts/install-deps.sh makes it");
        // Set up only after the good check, whose reads had to succeed, and before the descriptors
        // are counted, so that the count brackets the failing click alone.
        ScriptedReads reads(static_cast<std::uint64_t>(failAfter), errorNumber);
        const int descriptors = OpenDescriptorCount();
        f.click(f.button("B_Check"));

        // The whole list is compared: exactly one box in the test, so the good check raised none.
        QCOMPARE(f.errorTexts, QStringList("Impossible de lire le fichier \"" + data + "\". " +
                                           systemText + "."));
        QVERIFY(Shown(f) == before);
        // An equal count shows that the failed check closed the file it had opened.
        QCOMPARE(OpenDescriptorCount(), descriptors);
    }

    // Root may open anything: the names are typed with the rights of "nobody" in that case.
    void linkToAFileThatCannotBeReadIsNoFile() {
        WindowFixture f;
        SampleFiles files;
        // Mode 0701: other users may pass through the folder to a name they know, but not list it.
        // Without this, "nobody" could reach none of the four names.
        QFile::setPermissions(files.dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ExeOther);
        QFile::setPermissions(files.abc, QFile::ReadOwner | QFile::ReadOther);
        const QString secret = files.write("secret.bin", "abc");
        // Mode 0200 takes reading away from the owner too, so the case also holds when the tests
        // run as an ordinary user.
        QFile::setPermissions(secret, QFile::WriteOwner);
        const QString toSecret = files.dir.filePath("lien-secret"),
                      toAbc = files.dir.filePath("lien-abc");
        QVERIFY(QFile::link(secret, toSecret) && QFile::link(files.abc, toAbc));
        // In compute mode no checksum is needed, so the state of "B_Check" depends on the file
        // name alone.
        f.click(f.radio("RB_Calc"));

        // Only the link to the unreadable file is refused; the same file typed by its own name
        // still enables the button.
        const std::pair<QString, bool> cases[] = {
            {toSecret, false}, {secret, true}, {toAbc, true}, {files.abc, true}};
        const bool root = geteuid() == 0;
        // The group goes first, while the process still has the right to change it; once the user
        // is 65534 that right is gone.
        if (root)
            QVERIFY(setegid(65534) == 0 && seteuid(65534) == 0);
        // Results are stored and verified later: a failing QVERIFY returns from the function,
        // which would leave the following tests running as "nobody".
        QList<bool> enabled;
        for (const auto& [name, expected] : cases) {
            f.edit("E_FileName")->setText(name);
            enabled << f.button("B_Check")->isEnabled();
        }
        // seteuid changed only the effective user, so root can be taken back; the user comes
        // first, in the reverse of the order above.
        if (root)
            QVERIFY(seteuid(0) == 0 && setegid(0) == 0);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            QVERIFY2(enabled[i] == cases[i].second, qPrintable(cases[i].first));
    }

    void localFilePathKeepsEveryByte_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("path");
        QTest::newRow("UTF-8") << QByteArray("file:///tmp/caf%C3%A9%20noir.txt") << true
                               << QString("/tmp/café noir.txt");
        // A byte that is not valid UTF-8 becomes the lone surrogate 0xDC00 plus the byte: E9 gives
        // DCE9, and in the next row FF and FE give DCFF and DCFE.
        QTest::newRow("Latin-1 byte") << QByteArray("file:///tmp/caf%E9.txt") << true
                                      << QString("/tmp/caf") + QChar(0xDCE9) + ".txt";
        QTest::newRow("bytes FF FE") << QByteArray("file:///tmp/%FF%FE") << true
                                     << QString("/tmp/") + QChar(0xDCFF) + QChar(0xDCFE);
        QTest::newRow("percent sign")
            << QByteArray("file:///tmp/100%25.txt") << true << QString("/tmp/100%.txt");
        QTest::newRow("shared folder") << QByteArray("file://serveur/partage/a.iso") << true
                                       << QString("//serveur/partage/a.iso");
        // A path cannot hold a NUL, since system calls would stop reading at it and open "/tmp/a"
        // instead.
        QTest::newRow("NUL byte") << QByteArray("file:///tmp/a%00b") << false << QString();
        QTest::newRow("no path") << QByteArray("file://") << false << QString();
        QTest::newRow("web address")
            << QByteArray("https://example.org/a.iso") << false << QString();
    }

    void localFilePathKeepsEveryByte() {
        QFETCH(QByteArray, url);
        QFETCH(bool, local);
        QFETCH(QString, path);
        const auto taken = LocalFilePath(QUrl::fromEncoded(url));
        QCOMPARE(taken.has_value(), local);
        if (local)
            QCOMPARE(*taken, path);
    }

    // A name with a Latin-1 byte and two bytes no text has, dropped as a file manager drops it.
    void droppedFileWithANameThatIsNotUtf8() {
        WindowFixture f;
        SampleFiles files;
        const QByteArray folder = QFile::encodeName(files.dir.path());
        // Each hex escape ends at the next character that is no hex digit, here "-", the backslash
        // and ".".
        const QByteArray name = folder + "/caf\xe9-\xff\xfe.txt";
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before the drop.
        std::ofstream(name.toStdString()) << "abc";
        f.type("E_Checksum", SampleFiles::kAbcMd5);

        QMimeData data;
        data.setData("text/uri-list", "file://" + name.toPercentEncoding("/") + "\r\n");
        QVERIFY(DropOn(f.edit("E_FileName"), data));
        const QString text = Text(digest::PathText(name.toStdString()));
        QCOMPARE(f.edit("E_FileName")->text(), text);
        QVERIFY(f.button("B_Check")->isEnabled());
        f.click(f.button("B_Check"));
        // The right digest shows that the text in the field leads back to the exact bytes of the
        // name on disk.
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(f.widget("I_Match")->isVisible());
        QCOMPARE(f.label("L_Result")->text(),
                 "L'empreinte du fichier " + Text(digest::FileNamePart(text.toStdU16String())) +
                     ", correspond bien au CheckSum entré.");
        QVERIFY(f.errorTexts.isEmpty());
        // Qt's own listing skips such names, so QTemporaryDir would leave the file behind.
        std::remove(name.constData());
    }
};

QTEST_MAIN(DifficultFilesTest)
#include "tst_difficult_files.moc"
