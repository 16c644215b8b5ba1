// The real open-file dialog: Qt's own texts in the user's language, the last choice offered
// again, a start-up that reads nothing of the current folder, and in compute mode several files
// or the folder it shows, which open the creation window.
#include "window/list_creation_dialog.hpp"
#include "window/qt_translations.hpp"
#include "window_fixture.hpp"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Qt's translations for a locale, installed for the length of a test.
struct Translated {
    explicit Translated(const QLocale& locale)
        : translator(LoadQtTranslations(*QCoreApplication::instance(), locale)) {}
    ~Translated() {
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QTranslator* translator;
};

// What the translation of Qt's texts installed on this system says, read from its file: the
// words and their spacing change from one Qt version to the next.
QString Installed(const QLocale& locale, const char* context, const char* source) {
    QTranslator file;
    const QString text = file.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                             ? file.translate(context, source)
                             : QString();
    return text.isEmpty() ? QString::fromLatin1(source) : text;
}

// What the open dialog showed while it was up.
struct DialogSeen {
    bool opened = false;
    QString lookIn, fileNameLabel, folder, name;
    QStringList buttons;
};

QString ChildText(const QFileDialog& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

DialogSeen Look(QFileDialog& dialog) {
    DialogSeen seen;
    seen.opened = true;
    seen.lookIn = ChildText(dialog, "lookInLabel");
    seen.fileNameLabel = ChildText(dialog, "fileNameLabel");
    seen.folder = dialog.directory().absolutePath();
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        seen.name = edit->text();
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
    return seen;
}

// Clicks B_OpenFile; once the dialog is up, notes what it shows and lets act answer it. act
// must close the dialog (the click returns only then).
DialogSeen OpenDialog(const WindowFixture& f, std::function<void(QFileDialog&)> act) {
    DialogSeen seen;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = Look(*dialog);
        act(*dialog);
    });
    f.click(f.speedButton("B_OpenFile"));
    return seen;
}

// Names typed into the dialog's field as a user types them, then Enter until it takes them:
// the first Enter may only close the completion list.
void TypeAndEnter(QFileDialog& dialog, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->setFocus();
    QTest::keyClicks(edit, text, Qt::NoModifier, 10);
    const QString folder = dialog.directory().absolutePath();
    for (int enter = 0;
         enter < 3 && dialog.isVisible() && dialog.directory().absolutePath() == folder; ++enter) {
        QTest::qWait(50); // the completion list comes from a listing in the background
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

// The creation windows open over the main window, closed and gone at the end of the test.
QList<ListCreationDialog*> CreationWindows(const WindowFixture& f) {
    return f.window->findChildren<ListCreationDialog*>(QStringLiteral("F_ListCreation"));
}

QStringList VisibleWindowsBesides(const QWidget* main) {
    QStringList visible;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != main && window->isVisible())
            visible << QString::fromLatin1(window->metaObject()->className());
    return visible;
}

// The names of the entries in folder that were opened or read since the watch began.
class FolderWatch {
  public:
    explicit FolderWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        if (fd_ < 0 ||
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) < 0)
            qFatal("inotify is not available");
    }
    ~FolderWatch() { close(fd_); }
    QStringList touched() const {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names << (event->len ? QFile::decodeName(event->name) : QStringLiteral("."));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

  private:
    int fd_;
};

} // namespace

class OpenDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void startUpReadsNothingOfTheCurrentFolder() {
        QTemporaryDir here, elsewhere;
        SampleFiles files;
        for (const char* name : {"grand.iso", "notes.txt", "image.png"}) {
            QFile file(QDir(here.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(64 << 10, 'x'));
        }
        InFolder inHere(here.path());
        FolderWatch watch(here.path());
        QVERIFY(QFile(QDir(here.path()).filePath("notes.txt")).open(QIODevice::ReadOnly));
        QCOMPARE(watch.touched(), QStringList{"notes.txt"}); // the watch sees an opening
        {
            WindowFixture f;
            QTest::qWait(300);
            // The folder changes under the running program: still nothing is read.
            const QString moved = QDir(elsewhere.path()).filePath("nouveau.bin");
            QFile::copy(files.abc, moved);
            QVERIFY(QFile::rename(moved, QDir(here.path()).filePath("nouveau.bin")));
            QTest::qWait(300);
        }
        const QStringList touched = watch.touched();
        QVERIFY2(touched.isEmpty(), qPrintable("opened or read: " + touched.join(", ")));
    }

    // The environment says French, as a French desktop does; the program asks the system.
    void theRealDialogInFrenchOffersTheLastChoiceAgain() {
        Translated french(QLocale::system());
        QVERIFY(french.translator);
        WindowFixture f;
        SampleFiles files;
        f.window->setFileChooser({});
        f.type("E_Checksum", SampleFiles::kAbcMd5);

        // The name typed in full and Enter pressed, as a user does: the first Enter may only
        // close the completion list.
        const DialogSeen first = OpenDialog(f, [&](QFileDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(edit, QDir::toNativeSeparators(files.abc), Qt::NoModifier, 10);
            for (int enter = 0; enter < 3 && dialog.isVisible(); ++enter) {
                QTest::qWait(50); // the completion list comes from a listing in the background
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            if (dialog.isVisible())
                dialog.reject();
        });
        QVERIFY(first.opened);
        const QLocale fr = QLocale::system();
        QVERIFY2(first.lookIn.startsWith("Voir dans"), qPrintable(first.lookIn));
        QCOMPARE(first.lookIn, Installed(fr, "QFileDialog", "Look in:"));
        QCOMPARE(first.fileNameLabel, Installed(fr, "QFileDialog", "File &name:"));
        QVERIFY2(first.buttons.contains(Installed(fr, "QFileDialog", "&Open")) &&
                     first.buttons.contains(Installed(fr, "QPlatformTheme", "Cancel")) &&
                     first.buttons.contains("Annuler"),
                 qPrintable(first.buttons.join(", ")));
        QCOMPARE(f.edit("E_FileName")->text(), QDir::toNativeSeparators(files.abc));
        QVERIFY(f.button("B_Check")->isEnabled());
        // No dialog, and no completion list of one, is left over the window.
        QTest::qWait(100);
        const QStringList leftOver = VisibleWindowsBesides(f.window.get());
        QVERIFY2(leftOver.isEmpty(), qPrintable("left on screen: " + leftOver.join(", ")));
        QVERIFY(!f.window->findChild<QFileDialog*>());

        f.click(f.button("B_Check"));
        QVERIFY(f.widget("I_Match")->isVisible());
        const DialogSeen second = OpenDialog(f, [](QFileDialog& dialog) { dialog.reject(); });
        QVERIFY(second.opened);
        QCOMPARE(second.folder, QDir(files.dir.path()).absolutePath());
        QCOMPARE(second.name, QString("abc.txt"));
        QVERIFY(f.widget("I_Match")->isVisible()); // cancelled: nothing changed
        QCOMPARE(f.edit("E_FileName")->text(), QDir::toNativeSeparators(files.abc));
    }

    // Compute mode: the dialog takes several files, which open the creation window as a drop
    // of them does, or with "Choisir ce dossier" the folder it shows; one file fills the field
    // as before. Verify mode's dialog takes one file and has no such button.
    void computeModeChoosesSeveralFilesOrTheFolderShown() {
        WindowFixture f;
        SampleFiles files;
        files.write("b.txt", "b");
        f.window->setFileChooser({});
        const QString folder = QDir::toNativeSeparators(files.dir.path());

        const DialogSeen verify = OpenDialog(f, [&](QFileDialog& dialog) {
            QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("B_ChooseFolder")));
            dialog.reject();
        });
        QVERIFY(verify.opened);

        f.click(f.radio("RB_Calc"));
        // Two files typed as the dialog quotes them: the creation window, on both.
        const DialogSeen several = OpenDialog(f, [&](QFileDialog& dialog) {
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
            dialog.setDirectory(files.dir.path());
            TypeAndEnter(dialog, QStringLiteral("\"abc.txt\" \"b.txt\""));
            if (dialog.isVisible())
                dialog.reject();
        });
        QVERIFY(several.opened);
        QTRY_COMPARE(CreationWindows(f).size(), 1);
        ListCreationDialog* creation = CreationWindows(f).constFirst();
        QCOMPARE(creation->findChild<QLineEdit*>(QStringLiteral("E_ListFolder"))->text(), folder);
        QTest::mouseClick(creation->findChild<QPushButton*>(QStringLiteral("B_Start")),
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([creation] { return creation->ended(); }, 20000));
        const QAbstractItemModel* rows =
            creation->findChild<QAbstractItemView*>(QStringLiteral("LV_Files"))->model();
        QCOMPARE(rows->rowCount(), 2); // the two chosen, not the folder's other files
        QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("b.txt"));
        QVERIFY(f.edit("E_FileName")->text().isEmpty());
        delete creation;

        // "Choisir ce dossier", clicked in a folder: the creation window, on that folder.
        const DialogSeen folderChosen = OpenDialog(f, [&](QFileDialog& dialog) {
            auto* chooseFolder = dialog.findChild<QPushButton*>(QStringLiteral("B_ChooseFolder"));
            QVERIFY(chooseFolder && chooseFolder->isVisible());
            QCOMPARE(chooseFolder->text(), QStringLiteral("Choisir ce &dossier"));
            dialog.setDirectory(files.dir.path());
            QTest::mouseClick(chooseFolder, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
        QVERIFY(folderChosen.opened);
        QTRY_COMPARE(CreationWindows(f).size(), 1);
        creation = CreationWindows(f).constFirst();
        QCOMPARE(creation->findChild<QLineEdit*>(QStringLiteral("E_ListFolder"))->text(), folder);
        delete creation;

        // One file, as before; the dialog opens where the folder was chosen.
        const DialogSeen one = OpenDialog(f, [&](QFileDialog& dialog) {
            QCOMPARE(dialog.directory().absolutePath(), QDir(files.dir.path()).absolutePath());
            TypeAndEnter(dialog, QStringLiteral("abc.txt"));
            if (dialog.isVisible())
                dialog.reject();
        });
        QVERIFY(one.opened);
        QCOMPARE(f.edit("E_FileName")->text(), QDir::toNativeSeparators(files.abc));
        QVERIFY(CreationWindows(f).isEmpty());
        QVERIFY(f.button("B_Check")->isEnabled());
    }

    void qtTextsFollowTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("word"); // the first word of "Look in:" in that language
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "Voir";
        QTest::newRow("Canadian French") << QLocale(QLocale::French, QLocale::Canada) << "Voir";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "Suchen";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "Look";
    }
    void qtTextsFollowTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, word);
        Translated qt(locale);
        QWidget owner;
        QFileDialog dialog(&owner);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QString lookIn = ChildText(dialog, "lookInLabel");
        QVERIFY2(lookIn.startsWith(word + ' '), qPrintable(lookIn));
        QCOMPARE(lookIn, Installed(locale, "QFileDialog", "Look in:"));
        // The edit menu draws its shortcuts with the native text: the window's own "Ctrl+Z".
        QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText),
                 QStringLiteral("Ctrl+Z"));
    }
};

int main(int argc, char** argv) {
    // A French desktop: only the language variables say so.
    qputenv("LANG", "fr_FR.UTF-8");
    for (const char* other : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(other);
    // Qt's file dialog keeps the last folder it visited in its settings: none here, so that
    // the program's own start-up folder is the dialog's first.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication application(argc, argv);
    OpenDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_open_dialog.moc"
