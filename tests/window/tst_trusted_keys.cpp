// The keys the user trusts, in the windows: a key file dropped on the main window, or chosen
// with "Importer une clé…" in the list window or the trusted keys' window, shown by name and
// whole fingerprint in a question box whose default is "Non", and kept only after "Oui"; the
// list window's signature verified again once its key is kept; the kept keys listed and removed.
// The user's data folder is one of the test's own.
#include "digest/openpgp_store.hpp"
#include "platform_drop.hpp"
#include "window/key_import_box.hpp"
#include "window/list_check_window.hpp"
#include "window/trusted_keys_window.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

namespace pgp = digest::openpgp;

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(EMPREINTE_OPENPGP_FIXTURES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

bool DropFile(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    return DropOn(target, data);
}

// The question box once it is shown and takes the keys; none after the time. It goes once
// answered: hold it in a QPointer.
QMessageBox* Question() {
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                    found = box;
            return found != nullptr;
        },
        10000);
    if (found && !QTest::qWaitForWindowActive(found))
        qWarning("the question box is not active");
    return found;
}

QAbstractButton* Button(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return button;
    qFatal("no button %s", qPrintable(text));
}

template <typename T> T* Control(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

QStringList KeptFingerprints() {
    QStringList kept;
    for (const pgp::KeyDescription& key : pgp::KeptKeys())
        kept << QString::fromStdString(key.fingerprint);
    return kept;
}

QStringList Rows(QWidget* keysWindow) {
    QStringList rows;
    auto* list = Control<QListWidget>(keysWindow, "LV_Keys");
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

const QString kListsKey = QStringLiteral(
    "Éditeur Listes <listes@example.org>, clé 6377 4859 9187 941D 1C0D 5205 653F CB52 EA04 D915");
const QString kListsFingerprint = QStringLiteral("637748599187941D1C0D5205653FCB52EA04D915");

void Snapshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + ".png"));
}

} // namespace

class TrustedKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_; // the user's data folder

  private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path())); }
    // Every test starts with no key kept, and the dialog answered by the test.
    void init() {
        for (const pgp::KeyDescription& key : pgp::KeptKeys())
            pgp::RemoveKey(key.fingerprint);
        KeyImportBox::SetFileChooser({});
    }
    void cleanup() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("F_Keys"))
                window->close();
    }

    // A key file dropped on the main window in either mode: the box shows the key by its name
    // and whole fingerprint, as plain text; Enter and Escape answer "Non", the default, and
    // keep nothing; "Oui" keeps it. The file is never taken as one to check.
    void droppedKeyFile_data() {
        QTest::addColumn<bool>("compute");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("verify mode, Enter") << false << "Enter" << false;
        QTest::newRow("verify mode, Escape") << false << "Escape" << false;
        QTest::newRow("verify mode, Oui clicked") << false << "Oui" << true;
        QTest::newRow("compute mode, Alt+O") << true << "Alt+O" << true;
    }
    void droppedKeyFile() {
        QFETCH(bool, compute);
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        WindowFixture f;
        SampleFiles files;
        if (compute)
            QTest::mouseClick(f.radio("RB_Calc"), Qt::LeftButton);
        const QString key = files.write("Editeur.ASC", Fixture("lists.pgp"));
        QVERIFY(DropFile(f.edit("E_FileName"), key));

        QPointer<QMessageBox> box = Question();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Importer une clé"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QVERIFY2(box->text().contains("\n\n" + kListsKey + "\n\n"), qPrintable(box->text()));
        QCOMPARE(box->buttons().size(), 2);
        QCOMPARE(box->defaultButton(), Button(box, "&Non"));
        QVERIFY(box->isModal());
        if (answer == "Oui") {
            Snapshot(box, "key-import-question");
            QTest::mouseClick(Button(box, "&Oui"), Qt::LeftButton);
        } else if (answer == "Alt+O") {
            QTest::keyClick(box->windowHandle(), Qt::Key_O, Qt::AltModifier);
        } else {
            QTest::keyClick(box->windowHandle(),
                            answer == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        }
        QTRY_VERIFY(!box || !box->isVisible());
        if (kept)
            QTRY_COMPARE(KeptFingerprints(), QStringList{kListsFingerprint});
        else
            QTest::qWait(100); // time enough to keep a key, were it kept
        QCOMPARE(KeptFingerprints(), kept ? QStringList{kListsFingerprint} : QStringList{});
        QVERIFY(f.edit("E_FileName")->text().isEmpty());
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
        QVERIFY(f.errorTexts.isEmpty());
    }

    // A file named as a key file that holds none says why, in the error box, and asks nothing.
    void droppedFileWithoutKey() {
        WindowFixture f;
        SampleFiles files;
        const QString notKey = files.write("SHA256SUMS.gpg", Fixture("SHA256SUMS.gpg"));
        QVERIFY(DropFile(f.edit("E_FileName"), notKey));
        QTRY_COMPARE(f.errorTexts,
                     QStringList{QStringLiteral("Ce fichier n'est pas une clé OpenPGP lisible.")});
        QVERIFY(KeptFingerprints().isEmpty());
        QVERIFY(f.edit("E_FileName")->text().isEmpty());
    }

    // A list signed by an unknown key: "Importer une clé…" beside its line, the key chosen in
    // the dialog, kept after "Oui", and the line then says who signed the list. The trusted keys'
    // window lists it; "Retirer la clé" asks, Escape keeps it, "Oui" removes it; its own
    // "Importer une clé…" brings it back; Escape closes the window.
    void listWindowAndTrustedKeys() {
        WindowFixture f;
        SampleFiles files;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            files.write(name, "abc");
        const QString list = files.write("MD5SUMS", Fixture("MD5SUMS"));
        files.write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
        const QString key = files.write("editeur.key", Fixture("lists.pgp"));
        KeyImportBox::SetFileChooser([key] { return std::optional<QString>(key); });

        QVERIFY(DropFile(f.edit("E_FileName"), list));
        QPointer<ListCheckWindow> window =
            f.window->findChild<ListCheckWindow*>(QStringLiteral("F_ListCheck"));
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window->checking(), 30000);
        auto* line = Control<QLabel>(window, "L_Signature");
        QVERIFY2(line->text().startsWith("Signature non vérifiée : clé inconnue"),
                 qPrintable(line->text()));
        auto* importKey = Control<QPushButton>(window, "B_ImportKey");
        auto* trustedKeys = Control<QPushButton>(window, "B_TrustedKeys");
        QVERIFY(importKey->isVisible() && trustedKeys->isVisible());
        QCOMPARE(importKey->text(), QStringLiteral("&Importer une clé…"));
        QVERIFY(importKey->geometry().top() < Control<QWidget>(window, "LV_Entries")->y());
        Snapshot(window, "list-check-unknown-key");

        QTest::mouseClick(importKey, Qt::LeftButton);
        QPointer<QMessageBox> box = Question();
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), window.data());
        QTest::mouseClick(Button(box, "&Oui"), Qt::LeftButton);
        const QString valid =
            "Signature valide : " + kListsKey + " (clé importée), signée le 9 novembre 2026";
        QTRY_COMPARE(line->text(), valid);
        QCOMPARE(line->accessibleName(), valid);
        QVERIFY(!importKey->isVisible());
        QVERIFY(trustedKeys->isVisible());
        QVERIFY(window->ReportText().startsWith(valid + "\n"));

        QTest::mouseClick(trustedKeys, Qt::LeftButton);
        QWidget* keys = nullptr;
        QTRY_VERIFY(keys = window->findChild<QWidget*>(QStringLiteral("F_Keys")));
        QVERIFY(keys->isWindow());
        QCOMPARE(keys->windowTitle(), QStringLiteral("Clés de confiance"));
        QTRY_COMPARE(Rows(keys), QStringList{kListsKey});
        QCOMPARE(Control<QLabel>(keys, "L_Keys")->text(), QStringLiteral("Clés importées :"));
        QCOMPARE(Control<QLabel>(keys, "L_Keyrings")->text(),
                 QStringLiteral("Les clés des paquets debian-keyring et archlinux-keyring sont "
                                "aussi de confiance, s'ils sont installés."));
        auto* remove = Control<QPushButton>(keys, "B_RemoveKey");
        QVERIFY(!remove->isEnabled());
        auto* rows = Control<QListWidget>(keys, "LV_Keys");
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualItemRect(rows->item(0)).center());
        QVERIFY(remove->isEnabled());
        Snapshot(keys, "trusted-keys");
        // A second click on the list window's button brings the same window forward.
        QTest::mouseClick(trustedKeys, Qt::LeftButton);
        QCOMPARE(window->findChildren<QWidget*>(QStringLiteral("F_Keys")).size(), 1);

        QTest::mouseClick(remove, Qt::LeftButton);
        box = Question();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Retirer une clé"));
        QVERIFY(box->text().contains(kListsKey));
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!box || !box->isVisible());
        QCOMPARE(KeptFingerprints(), QStringList{kListsFingerprint});

        QTest::mouseClick(remove, Qt::LeftButton);
        box = Question();
        QVERIFY(box);
        QTest::mouseClick(Button(box, "&Oui"), Qt::LeftButton);
        QTRY_VERIFY(Rows(keys).isEmpty());
        QCOMPARE(Control<QLabel>(keys, "L_Keys")->text(), QStringLiteral("Aucune clé importée"));
        QVERIFY(!remove->isEnabled());
        QVERIFY(KeptFingerprints().isEmpty());
        // The list window hears of it too: its signer is unknown again.
        QTRY_VERIFY(line->text().startsWith("Signature non vérifiée : clé inconnue"));
        QVERIFY(importKey->isVisible());

        QTest::mouseClick(Control<QPushButton>(keys, "B_ImportKey"), Qt::LeftButton);
        box = Question();
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), keys);
        QTest::mouseClick(Button(box, "&Oui"), Qt::LeftButton);
        QTRY_COMPARE(Rows(keys), QStringList{kListsKey});
        QTRY_COMPARE(line->text(), valid);

        QPointer<QWidget> gone = keys;
        keys->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(keys));
        QTest::keyClick(keys->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!gone);
        QVERIFY(f.errorTexts.isEmpty());
    }
};

QTEST_MAIN(TrustedKeysTest)
#include "tst_trusted_keys.moc"
