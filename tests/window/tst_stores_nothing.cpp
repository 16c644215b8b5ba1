// The program stores nothing: opening and closing the real open-file dialog (Qt's own, which
// keeps its folders and history in a settings file of its own) writes nothing under the user's
// folders, while the dialog still offers the last chosen file within the run.
#include "window_fixture.hpp"

#include <QDirIterator>
#include <QFileDialog>
#include <QTimer>

namespace {

// The user's folders, empty and of the test's own, set before Qt reads them.
QTemporaryDir* userFolders = nullptr;

QStringList Contents(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class StoresNothingTest : public QObject {
    Q_OBJECT

  private slots:
    void theFileDialogWritesNothing() {
        SampleFiles files;
        {
            WindowFixture f;
            f.window->setFileChooser({}); // the real dialog
            QString offered;
            for (bool accept : {true, false}) {
                QTimer::singleShot(0, f.window.get(), [&] {
                    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (!dialog)
                        return;
                    offered = dialog->selectedFiles().value(0);
                    if (accept) {
                        dialog->selectFile(files.abc);
                        static_cast<QDialog*>(dialog)->accept(); // as "Ouvrir" does
                    } else {
                        dialog->reject();
                    }
                });
                f.click(f.speedButton("B_OpenFile"));
            }
            QCOMPARE(f.edit("E_FileName")->text(), files.abc);
            QCOMPARE(offered, files.abc); // remembered within the run
        }
        QCoreApplication::processEvents();
        QStringList written;
        for (const char* name : {"home", "config", "data", "state"})
            written << Contents(QDir(userFolders->path()).filePath(name));
        QVERIFY2(written.isEmpty(), qPrintable(written.join(", ")));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir folders;
    userFolders = &folders;
    for (const char* name : {"home", "config", "data", "state"})
        QDir(folders.path()).mkdir(name);
    qputenv("HOME", QFile::encodeName(folders.filePath("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath("data")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(folders.filePath("state")));
    // Font caches are the system's business, not the program's: kept apart.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication application(argc, argv);
    StoresNothingTest test;
    const int failed = QTest::qExec(&test, argc, argv);
    for (const char* name : {"home", "config", "data", "state"})
        QDir(folders.filePath(name)).removeRecursively();
    return failed;
}

#include "tst_stores_nothing.moc"
