// The creation window on the real widgets, driven with keys and clicks: a list of a folder made
// from a drop on the main window, written and read back clean by sha256sum in its folder; a
// list there already replaced only once the user confirms; Escape cancelling a creation, which
// writes nothing; a folder that refuses the list, shown in the error box.
#include "digest/read_hook.hpp"
#include "platform_drop.hpp"
#include "window/list_creation_dialog.hpp"
#include "window_fixture.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

template <typename T> T* Control(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

QPushButton* Button(QWidget* window, const char* name) {
    return Control<QPushButton>(window, name);
}

ListCreationDialog* CreationWindow(const WindowFixture& f) {
    return f.window->findChild<ListCreationDialog*>(QStringLiteral("F_ListCreation"));
}

// The paths dropped on the main window in compute mode: the creation window they open.
ListCreationDialog* DropForAList(const WindowFixture& f, const QStringList& paths) {
    f.click(f.radio("RB_Calc"));
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    if (!DropOn(f.window.get(), data))
        return nullptr;
    ListCreationDialog* creation = CreationWindow(f);
    if (creation && !QTest::qWaitForWindowActive(creation))
        qWarning("the creation window did not become active");
    return creation;
}

// "Créer" clicked, and the creation run to its end while the window's loop turns.
bool CreateToTheEnd(ListCreationDialog* creation) {
    QTest::mouseClick(Button(creation, "B_Start"), Qt::LeftButton);
    return QTest::qWaitFor([creation] { return creation->ended(); }, 60000);
}

// What `sha256sum -c LIST` says in the list's folder, and whether it found every file good.
bool CheckedClean(const QString& folder, const QString& list, QByteArray* said) {
    QProcess check;
    check.setWorkingDirectory(folder);
    check.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), list});
    if (!check.waitForFinished(60000))
        return false;
    *said = check.readAllStandardOutput() + check.readAllStandardError();
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

// Every read waits a little, as on a slow disk: a creation long enough to be cancelled.
ssize_t SlowRead(int fd, void* buffer, std::size_t size) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ::read(fd, buffer, size);
}

struct SlowReads {
    SlowReads() : previous(digest::SetReadFunction(&SlowRead)) {}
    ~SlowReads() { digest::SetReadFunction(previous); }
    digest::ReadFunction previous;
};

} // namespace

class ListCreationTest : public QObject {
    Q_OBJECT

  private slots:
    // A folder dropped in compute mode: its files listed, sorted, named from the list's
    // folder, then saved with "Enregistrer" and read back clean by sha256sum.
    void folderDroppedMakesAListThatSha256sumReads() {
        WindowFixture f;
        SampleFiles files;
        files.write("b.txt", "b");
        files.write(" espace devant.txt", "espace");
        QDir(files.dir.path()).mkdir("sous");
        files.write("sous/c.txt", "c");
        files.write("barre\\oblique.txt", "barre");
        ListCreationDialog* creation = DropForAList(f, {files.dir.path()});
        QVERIFY(creation);
        QCOMPARE(creation->windowTitle(), QStringLiteral("Création d'une liste de checksums"));
        QCOMPARE(Control<QComboBox>(creation, "CB_Algorithm")->currentText(),
                 QStringLiteral("SHA-256"));
        QCOMPARE(Control<QLineEdit>(creation, "E_ListName")->text(), QStringLiteral("SHA256SUMS"));
        QCOMPARE(Control<QLineEdit>(creation, "E_ListFolder")->text(), files.dir.path());

        QVERIFY(CreateToTheEnd(creation));
        const QAbstractItemModel* rows = Control<QTableView>(creation, "LV_Files")->model();
        QCOMPARE(rows->rowCount(), 6);
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral(" espace devant.txt"));
        QCOMPARE(rows->index(3, 0).data().toString(), QStringLiteral("\\barre\\\\oblique.txt"));
        QCOMPARE(rows->index(5, 0).data().toString(), QStringLiteral("vide.bin"));
        for (int row = 0; row < rows->rowCount(); ++row)
            QCOMPARE(rows->index(row, 1).data().toString(), QStringLiteral("Calculé"));
        QCOMPARE(Control<QProgressBar>(creation, "PB_Creation")->value(), 1000);
        QCOMPARE(Control<QLabel>(creation, "L_Summary")->text(),
                 QStringLiteral("Fichiers dans la liste : 6"));
        QVERIFY(!Button(creation, "B_Cancel")->isVisible());
        QVERIFY(Button(creation, "B_Copy")->isVisible());
        QCOMPARE(QApplication::focusWidget(), Button(creation, "B_Save"));

        // Enter on "Enregistrer", which has the focus.
        QTest::keyClick(creation->windowHandle(), Qt::Key_Return);
        const QString list = QDir(files.dir.path()).filePath("SHA256SUMS");
        QVERIFY(QFile::exists(list));
        QCOMPARE(Control<QLabel>(creation, "L_Saved")->text(),
                 QStringLiteral("Liste enregistrée : ") + list);
        QByteArray said;
        QVERIFY2(CheckedClean(files.dir.path(), "SHA256SUMS", &said), said.constData());
        QCOMPARE(said.count(": OK\n"), 6);
        QVERIFY(f.errorTexts.isEmpty());

        // "Copier" puts the same lines on the clipboard.
        QFile written(list);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QTest::mouseClick(Button(creation, "B_Copy"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(written.readAll()));
    }

    // The list made again in BSD form with MD5: the list there is replaced only once the user
    // confirms, in a box that does not hold the window's thread; Escape in the box keeps it.
    void aListThereIsReplacedOnlyOnceConfirmed() {
        WindowFixture f;
        SampleFiles files;
        const QString list = files.write("MD5SUMS", "ancienne liste\n");
        ListCreationDialog* creation = DropForAList(f, {files.abc, files.empty});
        QVERIFY(creation);
        auto* algorithm = Control<QComboBox>(creation, "CB_Algorithm");
        algorithm->setFocus();
        // The keys walk the choices as a user does: SHA-256, SHA-512, SHA-1, MD5.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(algorithm, Qt::Key_Down);
        QCOMPARE(algorithm->currentText(), QStringLiteral("MD5"));
        QCOMPARE(Control<QLineEdit>(creation, "E_ListName")->text(), QStringLiteral("MD5SUMS"));
        auto* form = Control<QComboBox>(creation, "CB_Form");
        QTest::keyClick(form, Qt::Key_Down);
        // Enter in a closed choice starts, as "Créer" does.
        form->setFocus();
        QTest::keyClick(creation->windowHandle(), Qt::Key_Return);
        QVERIFY(creation->creating() || creation->ended());
        QVERIFY(QTest::qWaitFor([creation] { return creation->ended(); }, 60000));

        QTest::mouseClick(Button(creation, "B_Save"), Qt::LeftButton);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = creation->findChild<QMessageBox*>("MB_Confirm")) && box->isVisible());
        QVERIFY(box->text().contains(QStringLiteral("« MD5SUMS » existe déjà")));
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!creation->findChild<QMessageBox*>("MB_Confirm"));
        QFile kept(list);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("ancienne liste\n"));
        kept.close();

        QTest::mouseClick(Button(creation, "B_Save"), Qt::LeftButton);
        QTRY_VERIFY((box = creation->findChild<QMessageBox*>("MB_Confirm")) && box->isVisible());
        QTest::mouseClick(Control<QPushButton>(box, "B_Confirm"), Qt::LeftButton);
        QTRY_VERIFY(Control<QLabel>(creation, "L_Saved")->isVisible());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), "MD5 (abc.txt) = " + QByteArray(SampleFiles::kAbcMd5) +
                                     "\nMD5 (vide.bin) = " + SampleFiles::kEmptyMd5 + "\n");
        QVERIFY(f.errorTexts.isEmpty());
    }

    // Enter in any of the settings starts, once, as "Créer" does: the text fields, the box.
    void enterInTheSettingsStarts_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"E_ListName", "E_ListFolder", "CB_Algorithm", "CB_IncludeHidden"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void enterInTheSettingsStarts() {
        QFETCH(QString, control);
        WindowFixture f;
        SampleFiles files;
        ListCreationDialog* creation = DropForAList(f, {files.abc, files.empty});
        QVERIFY(creation);
        auto* focus = creation->findChild<QWidget*>(control);
        QVERIFY(focus);
        creation->activateWindow();
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(creation->windowHandle(), Qt::Key_Return);
        QVERIFY(creation->creating() || creation->ended());
        QVERIFY(QTest::qWaitFor([creation] { return creation->ended(); }, 60000));
        QCOMPARE(Control<QTableView>(creation, "LV_Files")->model()->rowCount(), 2);
        QVERIFY(f.errorTexts.isEmpty());
    }

    // Escape while the files are read stops the creation at once: nothing is written, the
    // window says so and stays; Escape again closes it.
    void escapeCancelsAndNothingIsWritten() {
        WindowFixture f;
        SampleFiles files;
        for (int i = 0; i < 40; ++i)
            files.write(QStringLiteral("f%1.bin").arg(i), QByteArray(1 << 20, char(i)));
        SlowReads slow;
        ListCreationDialog* creation = DropForAList(f, {files.dir.path()});
        QVERIFY(creation);
        QTest::mouseClick(Button(creation, "B_Start"), Qt::LeftButton);
        QVERIFY(creation->creating());
        QVERIFY(Button(creation, "B_Cancel")->isVisible());
        QVERIFY(!Button(creation, "B_Start")->isEnabled());
        QTRY_VERIFY(Control<QTableView>(creation, "LV_Files")->model()->rowCount() > 0);
        const auto pressed = std::chrono::steady_clock::now();
        QTest::keyClick(creation->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(creation->ended());
        QVERIFY(std::chrono::steady_clock::now() - pressed < std::chrono::seconds(5));
        QCOMPARE(Control<QLabel>(creation, "L_Summary")->text(),
                 QStringLiteral("Création annulée : aucune liste n'a été enregistrée."));
        QVERIFY(!Button(creation, "B_Save")->isVisible());
        QVERIFY(!QFile::exists(QDir(files.dir.path()).filePath("SHA256SUMS")));
        QCOMPARE(QDir(files.dir.path()).entryList(QDir::Files).size(), 42);

        QPointer<ListCreationDialog> gone(creation);
        QTest::keyClick(creation->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!gone);
    }

    // A folder the user may not write: the error box says so and no file is made there. Root
    // writes everywhere: "Enregistrer" is clicked with the rights of "nobody" in that case.
    void folderThatRefusesTheListShowsTheBox() {
        WindowFixture f;
        SampleFiles files;
        QFile::setPermissions(files.dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::ExeOther);
        ListCreationDialog* creation = DropForAList(f, {files.abc, files.empty});
        QVERIFY(creation);
        QVERIFY(CreateToTheEnd(creation));
        const bool root = geteuid() == 0;
        if (root)
            QVERIFY(setegid(65534) == 0 && seteuid(65534) == 0);
        QTest::mouseClick(Button(creation, "B_Save"), Qt::LeftButton);
        if (root)
            QVERIFY(seteuid(0) == 0 && setegid(0) == 0);
        QFile::setPermissions(files.dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(f.errorTexts.size(), 1);
        QVERIFY2(f.errorTexts[0].startsWith(
                     QStringLiteral("La liste n'a pas été enregistrée : le dossier « ") +
                     files.dir.path() + QStringLiteral(" » n'accepte pas d'écriture")),
                 qPrintable(f.errorTexts[0]));
        QCOMPARE(QDir(files.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(!Control<QLabel>(creation, "L_Saved")->isVisible());
    }
};

QTEST_MAIN(ListCreationTest)
#include "tst_list_creation.moc"
