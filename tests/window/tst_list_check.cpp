// A checksum list of two entries or more, checked whole in its own window: the rows and their
// results, the summary and the report, two files at once, one core or a disk that seeks, a
// cancel at any moment (a read the system holds included) that leaves no thread and no open
// file behind, the keyboard, and lists too long to be read on the window's thread.
#include "digest/digest_error.hpp"
#include "digest/openpgp_store.hpp"
#include "digest/read_hook.hpp"
#include "ink.hpp"
#include "platform_drop.hpp"
#include "support/scripted_reads.hpp"
#include "window/list_check_window.hpp"
#include "window/middle_elided_label.hpp"
#include "window_fixture.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <qpa/qwindowsysteminterface.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The digest's reads, watched from inside: which files are being read at each moment, a file
// whose reads fail from an offset on, and a gate that holds every read once a file reaches an
// offset, until the test opens it. One at a time.
struct ReadRule {
    std::string file; // the name without its folder; empty: none
    off_t from = 0;
};

class WatchedReads {
  public:
    using Rule = ReadRule;
    WatchedReads(Rule failing, Rule gate, bool waitForCompany) {
        std::lock_guard lock(mutex_);
        failing_ = std::move(failing);
        gate_ = std::move(gate);
        waitForCompany_ = waitForCompany;
        gateHit_ = gateOpen_ = companyMet_ = false;
        active_.clear();
        peak_ = 0;
        readers_.clear();
        readsAfterGate_ = 0;
        previous_ = digest::SetReadFunction(&Read);
    }
    ~WatchedReads() {
        OpenGate();
        digest::SetReadFunction(previous_);
    }
    WatchedReads(const WatchedReads&) = delete;
    WatchedReads& operator=(const WatchedReads&) = delete;

    static bool gateHit() {
        std::lock_guard lock(mutex_);
        return gateHit_;
    }
    static void OpenGate() {
        std::lock_guard lock(mutex_);
        gateOpen_ = true;
        changed_.notify_all();
    }
    // The most files read at one moment: between a file's first read and its last.
    static int peak() {
        std::lock_guard lock(mutex_);
        return peak_;
    }
    // Reads made once the gate was open: those held there, and any after.
    static int readsAfterGate() {
        std::lock_guard lock(mutex_);
        return readsAfterGate_;
    }
    // How many threads made reads.
    static int readingThreads() {
        std::lock_guard lock(mutex_);
        return int(readers_.size());
    }

  private:
    static std::string FileName(int fd) {
        char link[PATH_MAX] = {};
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = readlink(proc.c_str(), link, sizeof link - 1);
        const std::string path(link, n > 0 ? std::size_t(n) : 0);
        return path.substr(path.rfind('/') + 1);
    }
    static bool Applies(const Rule& rule, const std::string& file, off_t at) {
        return !rule.file.empty() && rule.file == file && at >= rule.from;
    }
    static ssize_t Read(int fd, void* buffer, std::size_t size) {
        const std::string file = FileName(fd);
        // The list itself is read by the main window's reading worker, before the check: only
        // the reads of its files are watched.
        if (file == "MD5SUMS" || file.ends_with(".md5"))
            return ::read(fd, buffer, size);
        const off_t at = lseek(fd, 0, SEEK_CUR);
        {
            std::unique_lock lock(mutex_);
            readers_.insert(gettid());
            if (active_.insert(fd).second) {
                peak_ = std::max(peak_, int(active_.size()));
                companyMet_ = companyMet_ || active_.size() >= 2;
                changed_.notify_all();
                // Given up after a while: files read one after the other wait once, and the
                // check ends to show it.
                if (waitForCompany_ &&
                    !changed_.wait_for(lock, std::chrono::seconds(5), [] { return companyMet_; }))
                    companyMet_ = true;
            }
            if (Applies(gate_, file, at))
                gateHit_ = true;
            if (gateHit_) {
                changed_.wait(lock, [] { return gateOpen_; });
                ++readsAfterGate_;
            }
            if (Applies(failing_, file, at)) {
                active_.erase(fd);
                errno = EIO;
                return -1;
            }
        }
        const ssize_t n = ::read(fd, buffer, size);
        if (n <= 0) {
            std::lock_guard lock(mutex_);
            active_.erase(fd);
        }
        return n;
    }

    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline Rule failing_, gate_;
    static inline bool waitForCompany_, companyMet_, gateHit_, gateOpen_;
    static inline std::set<int> active_;
    static inline std::set<pid_t> readers_;
    static inline int peak_, readsAfterGate_;
    digest::ReadFunction previous_;
};

// Bytes that differ from file to file.
QByteArray Pattern(int seed, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7919 + (i >> 12)) & 0xFF);
    return bytes;
}
QByteArray Md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}
QByteArray Digest(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(bytes, algorithm).toHex();
}

constexpr int kFileSize = 1 << 20;

// Sample files and a list "MD5SUMS" naming them: pN.bin, N from 1 to count, each matching.
struct MatchingList : SampleFiles {
    explicit MatchingList(int count) {
        QByteArray list;
        for (int n = 1; n <= count; ++n) {
            const QByteArray bytes = Pattern(n, kFileSize);
            write(QStringLiteral("p%1.bin").arg(n), bytes);
            list += Md5(bytes) + "  p" + QByteArray::number(n) + ".bin\n";
        }
        path = write(QStringLiteral("MD5SUMS"), list);
    }
    QString path;
};

ListCheckWindow* ListWindow(const WindowFixture& f) {
    return f.window->findChild<ListCheckWindow*>(QStringLiteral("F_ListCheck"));
}

template <typename T> T* Control(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

QStringList Column(QWidget* window, int column) {
    const QAbstractItemModel* model = Control<QTableView>(window, "LV_Entries")->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QString Summary(int match, int mismatch, int missing, int unreadable, int cancelled = 0) {
    QString summary = QStringLiteral("Correspondent : %1 · Ne correspondent pas : %2 · "
                                     "Absents : %3 · Illisibles : %4")
                          .arg(match)
                          .arg(mismatch)
                          .arg(missing)
                          .arg(unreadable);
    if (cancelled > 0)
        summary += QStringLiteral(" · Annulés : %1").arg(cancelled);
    return summary;
}

QIcon CellPicture(QTableView* table, int row) {
    return qvariant_cast<QIcon>(table->model()->index(row, 1).data(Qt::DecorationRole));
}

bool SamePicture(const QIcon& icon, const QString& resource) {
    const QImage picture(resource);
    return !icon.isNull() &&
           icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
               picture.convertToFormat(QImage::Format_ARGB32);
}

// The colour that stands out most at the start of a result cell as drawn, where a picture
// goes: the picture's, or the text's when there is none.
QColor DrawnColour(QTableView* table, int row) {
    const QImage drawn = table->viewport()->grab().toImage();
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    const int picture = table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table);
    const QRect start(cell.topLeft(), QSize(picture + 4, cell.height()));
    return ink::Colour(drawn.copy(start), table->palette().color(QPalette::Base));
}

// What the window shows assistive tools as notifications, which screen readers say at once.
QList<QAccessibleInterface*> Notices(QWidget* window) {
    QList<QAccessibleInterface*> notices;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
        if (face && face->role() == QAccessible::Notification)
            notices << face;
    }
    return notices;
}

// Return on the focused button, as the platform delivers it: Qt's routing finds the button.
void PressEnterOn(QWidget* window, QPushButton* button) {
    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
}

bool DropFile(QWidget* control, const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    return DropOn(control, data);
}

// The entries of MatchingList(matching) first, then `absent` entries that name no file: as long
// as the lists people make of a folder's files.
QByteArray LongList(int matching, int absent) {
    QByteArray list;
    for (int n = 1; n <= matching; ++n)
        list += Md5(Pattern(n, kFileSize)) + "  p" + QByteArray::number(n) + ".bin\n";
    for (int i = 0; i < absent; ++i)
        list += Md5(QByteArray::number(i)) + "  photos/2024/vacances/IMG_" +
                QByteArray::number(100000 + i) + ".jpg\n";
    return list;
}

} // namespace

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(EMPREINTE_OPENPGP_FIXTURES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

class ListCheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_; // the user's data folder, with the lists' key kept in it

  private slots:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
        const auto reading = digest::openpgp::ReadKeyFile(
            QStringLiteral(EMPREINTE_OPENPGP_FIXTURES "/lists.pgp").toStdU16String());
        QCOMPARE(reading.keys.size(), std::size_t(1));
        digest::openpgp::KeepKey(reading.keys[0]);
    }

    // Every kind of entry, through a drop: the rows in the list's order with their results
    // and pictures, the summary, the report on the clipboard, Escape closing the window.
    void everyKindOfEntry() {
        WindowFixture f;
        SampleFiles files;
        const QByteArray one = Pattern(1, kFileSize), two = Pattern(2, kFileSize);
        files.write("un.bin", one);
        files.write("deux.bin", two);
        files.write("illisible.bin", Pattern(3, kFileSize));
        QDir(files.dir.path()).mkdir("sous");
        files.write("sous/trois.bin", "abc");
        files.write("deux\nlignes.bin", "abc");
        files.write("barre\\oblique.bin", "abc");
        // A name that is not UTF-8, as an old archive's, made with its bytes as they are.
        const QByteArray latin1 = QFile::encodeName(files.dir.path()) + "/caf\xe9.bin";
        FILE* made = std::fopen(latin1.constData(), "w");
        QVERIFY(made && std::fputs("abc", made) >= 0 && std::fclose(made) == 0);
        QVERIFY(mkfifo(QFile::encodeName(files.dir.filePath("tube")).constData(), 0600) == 0);
        const QByteArray list =
            Md5(one) + "  un.bin\n" + Md5(one) + "  deux.bin\n" + Md5(one) + "  absent.bin\n" +
            Md5(one) + "  illisible.bin\n" + Md5(one) + "  dossier\n" + Md5(one) + "  tube\n" +
            QByteArray(SampleFiles::kAbcMd5).toUpper() + " *./sous/trois.bin\n" + "\\" +
            SampleFiles::kAbcMd5 + "  deux\\nlignes.bin\n" + SampleFiles::kAbcMd5 +
            "  caf\xe9.bin\n" + "\\" + SampleFiles::kAbcMd5 + "  barre\\\\oblique.bin\n";
        const QString listPath = files.write("MD5SUMS", list);
        WatchedReads reads({"illisible.bin", 256 * 1024}, {}, false);

        QVERIFY(DropFile(f.edit("E_FileName"), listPath));
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QVERIFY(window->isWindow() && window->isVisible());
        QCOMPARE(window->parentWidget(), f.window.get());
        QCOMPARE(window->windowTitle(), QStringLiteral("Vérification d'une liste de checksums"));
        // The main window stays as it was.
        QVERIFY(f.edit("E_FileName")->text().isEmpty());
        QVERIFY(f.edit("E_Checksum")->text().isEmpty());

        auto* summary = Control<QLabel>(window, "L_Summary");
        QTRY_VERIFY_WITH_TIMEOUT(summary->isVisible(), 30000);
        QCOMPARE(summary->text(), Summary(5, 1, 1, 3));
        // Names with a line break, a backslash or bytes that are not UTF-8 are written escaped,
        // behind a leading backslash.
        QCOMPARE(Column(window, 0),
                 QStringList({"un.bin", "deux.bin", "absent.bin", "illisible.bin", "dossier",
                              "tube", "./sous/trois.bin", "\\deux\\nlignes.bin", "\\caf\\xE9.bin",
                              "\\barre\\\\oblique.bin"}));
        const QString unreadable = QStringLiteral("Illisible : ");
        const QStringList results = {
            "Correspond",
            "Ne correspond pas",
            "Absent",
            unreadable + QString::fromStdU16String(digest::SystemErrorText(EIO)),
            unreadable + "c'est un dossier, pas un fichier",
            unreadable + QString::fromStdU16String(digest::SystemErrorText(ENOTSUP)),
            "Correspond",
            "Correspond",
            "Correspond",
            "Correspond"};
        QCOMPARE(Column(window, 1), results);
        auto* table = Control<QTableView>(window, "LV_Entries");
        QVERIFY(SamePicture(CellPicture(table, 0), ":/match.png"));
        QVERIFY(SamePicture(CellPicture(table, 1), ":/no_match.png"));
        for (int row = 2; row < 6; ++row)
            QVERIFY(CellPicture(table, row).isNull());
        // Drawn: a green tick, a red cross, plain text elsewhere.
        const QColor tick = DrawnColour(table, 0), cross = DrawnColour(table, 1),
                     text = DrawnColour(table, 2);
        QVERIFY2(tick.green() > tick.red() + 80, qPrintable(tick.name()));
        QVERIFY2(cross.red() > cross.green() + 80, qPrintable(cross.name()));
        QVERIFY2(std::abs(text.red() - text.green()) < 40, qPrintable(text.name()));
        QCOMPARE(Control<QProgressBar>(window, "PB_List")->value(), 1000);
        QVERIFY(!Control<QPushButton>(window, "B_Cancel")->isVisible());

        // What a screen reader reads: each cell, and the summary, announced as it appears.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(table);
        QVERIFY(access && access->tableInterface());
        QCOMPARE(access->tableInterface()->cellAt(3, 1)->text(QAccessible::Name), results[3]);
        QCOMPARE(access->tableInterface()->cellAt(6, 0)->text(QAccessible::Name),
                 QStringLiteral("./sous/trois.bin"));
        const QList<QAccessibleInterface*> notices = Notices(window);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0]->text(QAccessible::Name), summary->text());
        QVERIFY(!notices[0]->state().invisible);
        auto* copy = Control<QPushButton>(window, "B_CopyReport");

        QGuiApplication::clipboard()->clear();
        f.click(copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("un.bin : correspond\n"
                                "deux.bin : ne correspond pas\n"
                                "absent.bin : absent\n"
                                "illisible.bin : illisible (%1)\n"
                                "dossier : illisible (c'est un dossier, pas un fichier)\n"
                                "tube : illisible (%2)\n"
                                "./sous/trois.bin : correspond\n"
                                "\\deux\\nlignes.bin : correspond\n"
                                "\\caf\\xE9.bin : correspond\n"
                                "\\barre\\\\oblique.bin : correspond\n"
                                "%3\n")
                     .arg(QString::fromStdU16String(digest::SystemErrorText(EIO)),
                          QString::fromStdU16String(digest::SystemErrorText(ENOTSUP)),
                          Summary(5, 1, 1, 3)));
        if (const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS"); !folder.isEmpty())
            window->grab().save(QDir(folder).filePath("list-check.png"));

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!window);
        QVERIFY(f.window->isVisible());
    }

    // Once the check has ended, Enter on the focused button copies the report, then closes.
    void enterPressesTheFocusedButton() {
        WindowFixture f;
        MatchingList files(2);
        f.takeOutsideFile(files.path);
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 30000);
        QGuiApplication::clipboard()->clear();
        PressEnterOn(window, Control<QPushButton>(window, "B_CopyReport"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("p1.bin : correspond\np2.bin : correspond\n") +
                     Summary(2, 0, 0, 0) + "\n");
        QVERIFY(window->isVisible());
        PressEnterOn(window, Control<QPushButton>(window, "B_Close"));
        QTRY_VERIFY(!window);
        QVERIFY(f.window->isVisible());
    }

    // A clear-signed list of SHA entries and an MD5 one, one of them failing to read: each entry
    // checked by its own algorithm (an untagged one of 128 digits as SHA-512 and BLAKE2b-512,
    // its row naming the one that matched), the read failure "Illisible" as for MD5, and the
    // line above the rows saying that the signature's block is broken.
    void shaEntriesOfAClearSignedList() {
        WindowFixture f;
        SampleFiles files;
        const QByteArray one = Pattern(1, kFileSize), two = Pattern(2, kFileSize),
                         three = Pattern(3, kFileSize);
        files.write("un.bin", one);
        files.write("deux.bin", two);
        files.write("illisible.bin", three);
        const QByteArray list =
            "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n# un.bin: 1048576 bytes\n"
            "SHA256 (un.bin) = " +
            Digest(one, QCryptographicHash::Sha256) + "\n- " +
            Digest(two, QCryptographicHash::Sha512) +
            "  deux.bin\nSHA1 (illisible.bin) = " + Digest(three, QCryptographicHash::Sha1) +
            "\nSHA2-384(deux.bin)= " + Digest(one, QCryptographicHash::Sha384) + "\n" + Md5(one) +
            " *un.bin\n" +
            "-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAd\n=abcd\n-----END PGP SIGNATURE-----\n";
        const QString listPath = files.write("CHECKSUM", list);
        WatchedReads reads({"illisible.bin", 256 * 1024}, {}, false);

        QVERIFY(DropFile(f.edit("E_FileName"), listPath));
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(Control<QLabel>(window, "L_Summary")->isVisible(), 30000);
        QCOMPARE(Control<QLabel>(window, "L_Summary")->text(),
                 Summary(3, 1, 0, 1) + " · liste non authentique");
        QCOMPARE(Column(window, 0),
                 QStringList({"un.bin", "deux.bin", "illisible.bin", "deux.bin", "un.bin"}));
        QCOMPARE(
            Column(window, 1),
            QStringList({"Correspond", "Correspond (SHA-512)",
                         "Illisible : " + QString::fromStdU16String(digest::SystemErrorText(EIO)),
                         "Ne correspond pas", "Correspond"}));

        // Plain text above the rows.
        auto* signature = Control<QLabel>(window, "L_Signature");
        QVERIFY(signature->isVisible());
        QCOMPARE(signature->text(),
                 QStringLiteral("Signature INVALIDE : la liste a été altérée hors de sa partie "
                                "signée"));
        QCOMPARE(signature->textFormat(), Qt::PlainText);
        const QRect table = Control<QWidget>(window, "LV_Entries")->geometry();
        QVERIFY(signature->geometry().bottom() < table.top());
        if (const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS"); !folder.isEmpty())
            window->grab().save(QDir(folder).filePath("list-check-signed.png"));
    }

    // A list signed by a key the user kept, clear-signed or with its signature beside it, and the
    // same list altered: the line above the rows says who signed it, or that the list was
    // changed (in red, the summary then saying the list is not authentic); the copied report
    // starts with it; a screen reader hears it by its name.
    void signedLists_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("signature"); // beside it as MD5SUMS.sign; empty: none
        QTest::addColumn<bool>("valid");
        const QByteArray list = Fixture("MD5SUMS"), clear = Fixture("MD5SUMS.clear");
        QByteArray altered = list, alteredClear = clear;
        altered.replace("00000000000000000000000000000000", "00000000000000000000000000000001");
        alteredClear.replace("00000000000000000000000000000000",
                             "00000000000000000000000000000001");
        QTest::newRow("clear-signed") << clear << QByteArray() << true;
        QTest::newRow("MD5SUMS.sign beside it") << list << Fixture("MD5SUMS.sign") << true;
        QTest::newRow("clear-signed, altered") << alteredClear << QByteArray() << false;
        QTest::newRow("MD5SUMS.sign beside it, list altered")
            << altered << Fixture("MD5SUMS.sign") << false;
    }
    void signedLists() {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, signature);
        QFETCH(bool, valid);
        WindowFixture f;
        SampleFiles files;
        files.write("a.txt", "abc");
        files.write("b.txt", "abc");
        files.write("c.txt", "abc");
        const QString listPath = files.write("MD5SUMS", list);
        if (!signature.isEmpty())
            files.write("MD5SUMS.sign", signature);

        QVERIFY(DropFile(f.edit("E_FileName"), listPath));
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 30000);
        QCOMPARE(Column(window, 0), QStringList({"a.txt", "b.txt", "c.txt"}));
        const QString sentence =
            valid ? QStringLiteral("Signature valide : Éditeur Listes <listes@example.org>, clé "
                                   "6377 4859 9187 941D 1C0D 5205 653F CB52 EA04 D915 (clé "
                                   "importée), signée le 9 novembre 2026")
                  : QStringLiteral("Signature INVALIDE : la liste a été modifiée depuis sa "
                                   "signature");
        auto* line = Control<QLabel>(window, "L_Signature");
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), sentence);
        QCOMPARE(line->accessibleName(), sentence);
        QVERIFY(line->geometry().bottom() < Control<QWidget>(window, "LV_Entries")->geometry().top());
        const QColor ink = line->palette().color(QPalette::WindowText);
        QCOMPARE(ink.red() > 2 * ink.green() && ink.red() > 2 * ink.blue(), !valid);
        const QString summary =
            Summary(2, 1, 0, 0) + (valid ? "" : " · liste non authentique");
        QCOMPARE(Control<QLabel>(window, "L_Summary")->text(), summary);
        QVERIFY(window->ReportText().startsWith(sentence + "\n"));
        QVERIFY(window->ReportText().endsWith(summary + "\n"));
    }

    // The main window, a file dropped with a signed MD5SUMS beside it: the line under the
    // fields says where the checksum was read and who signed the list, whole within its box;
    // after the check, an altered list's verdict says the checksum is not authentic.
    void signedListBesideTheFile_data() {
        QTest::addColumn<bool>("altered");
        QTest::newRow("signed") << false;
        QTest::newRow("altered since it was signed") << true;
    }
    void signedListBesideTheFile() {
        QFETCH(bool, altered);
        WindowFixture f;
        SampleFiles files;
        const QString file = files.write("a.txt", "abc");
        QByteArray list = Fixture("MD5SUMS");
        if (altered)
            list.replace("00000000000000000000000000000000", "00000000000000000000000000000001");
        files.write("MD5SUMS", list);
        files.write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));

        QVERIFY(DropFile(f.edit("E_FileName"), file));
        QVERIFY(!ListWindow(f));
        auto* result = f.label("L_Result");
        const QString signature =
            altered ? QStringLiteral("Signature INVALIDE : la liste a été modifiée depuis sa "
                                     "signature")
                    : QStringLiteral("Signature valide : Éditeur Listes <listes@example.org>, clé "
                                     "6377 4859 9187 941D 1C0D 5205 653F CB52 EA04 D915 (clé "
                                     "importée), signée le 9 novembre 2026");
        QCOMPARE(result->text(), "Checksum lu dans MD5SUMS\n" + signature);
        QCOMPARE(result->textFormat(), Qt::PlainText);
        // Every line drawn inside the label's box.
        QVERIFY(result->heightForWidth(result->width()) <= result->height());
        if (const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS"); !folder.isEmpty())
            f.window->grab().save(QDir(folder).filePath(
                altered ? "main-list-altered.png" : "main-list-signed.png"));

        f.click(f.button("B_Check"));
        const QString verdict = "L'empreinte du fichier a.txt, correspond bien au CheckSum entré.";
        QCOMPARE(result->text(),
                 altered ? verdict + "\nAttention : ce checksum vient d'une liste non "
                                    "authentique, dont la signature est INVALIDE."
                         : verdict);
        QVERIFY(result->heightForWidth(result->width()) <= result->height());
    }

    // One SHA checksum fills the main window as an MD5 one does, which checks it: from a
    // sidecar beside the chosen file (one line says which), or from a list of one entry. No
    // list window.
    void oneShaChecksumFillsTheMainWindow_data() {
        QTest::addColumn<QString>("sidecar");
        QTest::addColumn<bool>("dropTheSidecar");
        QTest::newRow("p.bin chosen, p.bin.sha256 beside it") << "p.bin.sha256" << false;
        QTest::newRow("p.bin chosen, p.bin.sha1sum beside it") << "p.bin.sha1sum" << false;
        QTest::newRow("p.bin.sha512 dropped") << "p.bin.sha512" << true;
        QTest::newRow("a SHA256SUMS of one entry dropped") << "SHA256SUMS" << true;
    }
    void oneShaChecksumFillsTheMainWindow() {
        QFETCH(QString, sidecar);
        QFETCH(bool, dropTheSidecar);
        WindowFixture f;
        SampleFiles files;
        const QByteArray bytes = Pattern(4, kFileSize);
        const QString file = files.write("p.bin", bytes);
        const auto algorithm = sidecar.contains("512")   ? QCryptographicHash::Sha512
                               : sidecar.contains("256") ? QCryptographicHash::Sha256
                                                         : QCryptographicHash::Sha1;
        const QString name = sidecar.contains("512")   ? "SHA-512"
                             : sidecar.contains("256") ? "SHA-256"
                                                       : "SHA-1";
        files.write(sidecar,
                    Digest(bytes, algorithm) + (sidecar == "SHA256SUMS" ? "  p.bin\n" : "\n"));

        QVERIFY(
            DropFile(f.edit("E_FileName"), dropTheSidecar ? files.dir.filePath(sidecar) : file));
        QVERIFY(!ListWindow(f));
        QCOMPARE(f.edit("E_FileName")->text(), file);
        QCOMPARE(f.edit("E_Checksum")->text(), QString::fromLatin1(Digest(bytes, algorithm)));
        QCOMPARE(f.label("L_Result")->text(),
                 dropTheSidecar ? QString() : "Checksum lu dans " + sidecar);
        f.click(f.button("B_Check"));
        QCOMPARE(f.label("L_Result")->text(),
                 QString("L'empreinte %1 du fichier p.bin, correspond bien au CheckSum entré.")
                     .arg(name));
        QVERIFY(f.widget("I_Match")->isVisible());
    }

    // A list of a single entry fills the main window, whether its file exists or not; in
    // compute mode a list is an ordinary file: no list window either way.
    void noListWindow_data() {
        QTest::addColumn<bool>("computeMode");
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("verify mode, one entry") << false << 1 << false << "p1.bin";
        QTest::newRow("verify mode, one absent entry") << false << 0 << true << "absent.bin";
        QTest::newRow("compute mode, two existing files") << true << 2 << true << "MD5SUMS";
    }
    void noListWindow() {
        QFETCH(bool, computeMode);
        QFETCH(int, existing);
        QFETCH(bool, absent);
        QFETCH(QString, fileName);
        WindowFixture f;
        MatchingList files(existing);
        QFile list(files.path);
        QVERIFY(list.open(QIODevice::Append));
        if (absent)
            list.write(Md5("x") + "  absent.bin\n");
        list.close();
        if (computeMode)
            f.click(f.radio("RB_Calc"));
        f.takeOutsideFile(files.path);
        QVERIFY(!ListWindow(f));
        QCOMPARE(f.edit("E_FileName")->text(), files.dir.filePath(fileName));
        QCOMPARE(f.edit("E_Checksum")->text(),
                 computeMode ? QString()
                             : QString::fromLatin1(absent ? Md5("x") : Md5(Pattern(1, kFileSize))));
    }

    // One existing file among entries that name none: the list window, which says so, and the
    // main window as it was.
    void oneExistingOfMany() {
        WindowFixture f;
        MatchingList files(1);
        QFile list(files.path);
        QVERIFY(list.open(QIODevice::Append));
        list.write(Md5("x") + "  absent-1.bin\n" + Md5("y") + "  absent-2.bin\n");
        list.close();
        f.takeOutsideFile(files.path);
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 30000);
        QCOMPARE(Column(window, 0), QStringList({"p1.bin", "absent-1.bin", "absent-2.bin"}));
        QCOMPARE(Column(window, 1), QStringList({"Correspond", "Absent", "Absent"}));
        QCOMPARE(Control<QLabel>(window, "L_Summary")->text(), Summary(1, 0, 2, 0));
        QVERIFY(f.edit("E_FileName")->text().isEmpty());
    }

    // With two cores and solid-state storage two files are read at once, each by its own
    // thread; with one core, or on a disk that seeks, one after the other on a single thread.
    // The reads wait, when two are expected, until a second file is being read: reads made one
    // file after the other would never meet.
    void twoFilesAtOnceOrOneAfterTheOther_data() {
        QTest::addColumn<unsigned>("cores");
        QTest::addColumn<bool>("oneAtATime");
        QTest::addColumn<int>("filesAtOnce");
        QTest::newRow("two cores, solid-state") << 2u << false << 2;
        QTest::newRow("two cores, a disk that seeks") << 2u << true << 1;
        QTest::newRow("one core") << 1u << false << 1;
    }
    void twoFilesAtOnceOrOneAfterTheOther() {
        QFETCH(unsigned, cores);
        QFETCH(bool, oneAtATime);
        QFETCH(int, filesAtOnce);
        WindowFixture f;
        MatchingList files(4);
        f.window->setListCheckCores(cores);
        f.window->setListCheckOneAtATime(oneAtATime);
        WatchedReads reads({}, {}, filesAtOnce >= 2);
        f.takeOutsideFile(files.path);
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 30000);
        QCOMPARE(Control<QLabel>(window, "L_Summary")->text(), Summary(4, 0, 0, 0));
        QCOMPARE(WatchedReads::peak(), filesAtOnce);
        // The reads of the four files were made by the threads that hash them: none was started
        // to read ahead for one file.
        QCOMPARE(WatchedReads::readingThreads(), filesAtOnce);
    }

    // Cancelled at several moments, by Escape, "Annuler", the window's close box or the main
    // window's, while the system holds a read (the gate): the window says so at once, the rows
    // not finished say "Annulé", the summary counts them and the bar stays where the reading
    // stopped; a second Escape or "Fermer" closes the window at once, the read still held.
    // Once the read returns, no thread and no open file is left. Meanwhile the main window
    // takes no input; after, it does again.
    void cancelLeavesNothing_data() {
        QTest::addColumn<QString>("gateFile");
        QTest::addColumn<qint64>("gateFrom");
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape at the first read, Escape again")
            << "p1.bin" << qint64(0) << "escape";
        QTest::newRow("Annuler in the third file, then Fermer")
            << "p3.bin" << qint64(512 * 1024) << "annuler";
        QTest::newRow("Enter on Annuler in the first file, then Fermer")
            << "p1.bin" << qint64(512 * 1024) << "annuler by Enter";
        QTest::newRow("closing the window in the last file")
            << "p4.bin" << qint64(512 * 1024) << "close window";
        QTest::newRow("closing the program in the second file")
            << "p2.bin" << qint64(0) << "close program";
    }
    void cancelLeavesNothing() {
        QFETCH(QString, gateFile);
        QFETCH(qint64, gateFrom);
        QFETCH(QString, how);
        WindowFixture f;
        MatchingList files(4);
        const int threadsBefore = ThreadCount(), descriptorsBefore = OpenDescriptorCount();
        WatchedReads reads({}, {gateFile.toStdString(), off_t(gateFrom)}, false);
        f.takeOutsideFile(files.path);
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(WatchedReads::gateHit());
        // The file being read is named, its row says so, the bar has not reached its end.
        const int gated = gateFile.mid(1, 1).toInt() - 1;
        auto* reading = Control<MiddleElidedLabel>(window, "L_Reading");
        QTRY_VERIFY2(reading->fullText().contains(gateFile), qPrintable(reading->fullText()));
        QTRY_COMPARE(Column(window, 1)[gated], QStringLiteral("En cours"));
        auto* bar = Control<QProgressBar>(window, "PB_List");
        QVERIFY(bar->value() < 1000);
        if (const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS"); !folder.isEmpty())
            window->grab().save(QDir(folder).filePath("list-check-running.png"));

        f.type("E_Checksum", "0");
        QVERIFY(f.edit("E_Checksum")->text().isEmpty());
        QVERIFY(!DropFile(f.edit("E_FileName"), files.abc));
        QVERIFY(f.edit("E_FileName")->text().isEmpty());

        if (how == "escape")
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        else if (how == "annuler")
            f.click(Control<QPushButton>(window, "B_Cancel"));
        else if (how == "annuler by Enter")
            PressEnterOn(window, Control<QPushButton>(window, "B_Cancel"));
        else if (how == "close window")
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window->windowHandle());
        else
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                f.window->windowHandle());

        const bool annuler = how.startsWith("annuler");
        if (how == "escape" || annuler) {
            // At once, the read still held.
            QVERIFY(!window->checking());
            QVERIFY(!WatchedReads::readsAfterGate());
            auto* summary = Control<QLabel>(window, "L_Summary");
            QVERIFY(summary->isVisible());
            // "Annuler" is gone: the report's button takes its focus; otherwise it stays.
            QCOMPARE(window->focusWidget(), annuler ? Control<QWidget>(window, "B_CopyReport")
                                                    : Control<QWidget>(window, "LV_Entries"));
            const QStringList results = Column(window, 1);
            QCOMPARE(results[gated], QStringLiteral("Annulé"));
            for (const QString& result : results)
                QVERIFY2(result == "Correspond" || result == "Annulé", qPrintable(result));
            const int matching = int(results.count("Correspond"));
            QCOMPARE(summary->text(), Summary(matching, 0, 0, 0, 4 - matching));
            QVERIFY(bar->value() < 1000);
            const QString report = window->ReportText();
            QVERIFY(report.contains(QStringLiteral("p%1.bin : annulé\n").arg(gated + 1)));
            QVERIFY(report.endsWith(summary->text() + "\n"));
            f.type("E_Checksum", "0");
            QCOMPARE(f.edit("E_Checksum")->text(), QStringLiteral("0"));
            if (how == "escape")
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            else
                f.click(Control<QPushButton>(window, "B_Close"));
        }
        // Gone at once, while its reads are still held; the main window takes input again.
        QTRY_VERIFY(!window);
        QCOMPARE(f.window->isVisible(), how != "close program");
        if (how != "close program") {
            f.type("E_Checksum", "1");
            QVERIFY(f.edit("E_Checksum")->text().endsWith(QLatin1Char('1')));
        }
        WatchedReads::OpenGate();
        // The reads held at the gate, one a thread, were the last: nothing was read after.
        QTRY_VERIFY(WatchedReads::readsAfterGate() > 0);
        QVERIFY2(WatchedReads::readsAfterGate() <= 2,
                 qPrintable(QString::number(WatchedReads::readsAfterGate())));
        // At most as many as before: Qt may end a thread of its own meanwhile.
        QTRY_VERIFY2(ThreadCount() <= threadsBefore, qPrintable(QString::number(ThreadCount())));
        QTRY_VERIFY2(OpenDescriptorCount() <= descriptorsBefore,
                     qPrintable(QString::number(OpenDescriptorCount())));
    }

    // The keyboard: Tab and Shift+Tab leave the table at once, Ctrl+C there copies the selected
    // rows as the report writes them, Alt+R copies the report and Alt+F closes the window.
    void keyboard() {
        WindowFixture f;
        MatchingList files(3);
        f.takeOutsideFile(files.path);
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 30000);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* table = Control<QTableView>(window, "LV_Entries");
        QCOMPARE(window->focusWidget(), table);

        QTest::keyClick(table, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(window, "B_CopyReport"));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(window, "B_Close"));

        table->setFocus();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          table->visualRect(table->model()->index(2, 1)).center());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("p1.bin : correspond\np3.bin : correspond\n"));

        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window->windowHandle(), Qt::Key_R, Qt::AltModifier);
        // The button's click is shown a moment first.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), window->ReportText());
        QVERIFY(window->ReportText().endsWith(Summary(3, 0, 0, 0) + "\n"));
        QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(!window);
    }

    // A list longer than the window's thread reads, as long as the lists of a folder's files:
    // read by the check's thread, streamed, every entry a row. The same list with a line that
    // is no list line near its end, or longer than the most read, is not checked, and the
    // window says why.
    void longLists_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("20,000 entries") << "whole";
        QTest::newRow("20,000 entries, broken near the end") << "broken";
        QTest::newRow("20,000 entries, then zeros up to 300 MiB") << "too large";
    }
    void longLists() {
        QFETCH(QString, how);
        WindowFixture f;
        MatchingList files(2);
        constexpr int kAbsent = 20000;
        QByteArray list = LongList(2, kAbsent);
        if (how == "broken")
            list += "voir le site\n" + Md5("z") + "  fin.bin\n";
        QVERIFY(list.size() > 1024 * 1024);
        files.write("MD5SUMS", list);
        if (how == "too large") // sparse: nothing written past the list
            QVERIFY(QFile::resize(files.path, qint64(300) << 20));
        f.takeOutsideFile(files.path);
        QPointer<ListCheckWindow> window = ListWindow(f);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 60000);
        auto* summary = Control<QLabel>(window, "L_Summary");
        QVERIFY(summary->isVisible());
        const QAbstractItemModel* model = Control<QTableView>(window, "LV_Entries")->model();
        if (how != "whole") {
            QCOMPARE(summary->text(),
                     how == "broken"
                         ? QStringLiteral("Ce fichier commence comme une liste de checksums, mais "
                                          "sa ligne %1 n'est pas une ligne de liste : il n'est "
                                          "pas vérifié comme une liste.")
                               .arg(kAbsent + 3)
                         : QStringLiteral("Ce fichier est une liste de checksums trop grande pour "
                                          "être lue (plus de 256 Mio) : il n'est pas vérifié "
                                          "comme une liste."));
            QCOMPARE(model->rowCount(), 0);
            QVERIFY(!Control<QPushButton>(window, "B_CopyReport")->isVisible());
            QVERIFY(Control<QPushButton>(window, "B_Close")->isVisible());
            return;
        }
        QCOMPARE(summary->text(), Summary(2, 0, kAbsent, 0));
        QCOMPARE(model->rowCount(), kAbsent + 2);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("p1.bin"));
        QCOMPARE(model->index(kAbsent + 1, 0).data().toString(),
                 QStringLiteral("photos/2024/vacances/IMG_%1.jpg").arg(100000 + kAbsent - 1));
        QCOMPARE(Column(window, 1).count(QStringLiteral("Correspond")), 2);
        QCOMPARE(Control<QProgressBar>(window, "PB_List")->value(), 1000);
    }
};

QTEST_MAIN(ListCheckTest)
#include "tst_list_check.moc"
