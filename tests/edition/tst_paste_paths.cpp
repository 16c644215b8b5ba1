// Every way of pasting into the window's fields goes through the edit commands' cleaned paste,
// and none holds the window longer than one question to the clipboard's owner.
#include "edit_fixture.hpp"
#include "foreign_clipboard.hpp"
#include "window_fixture.hpp"

#include <QElapsedTimer>
#include <QMenu>
#include <utility>
#include <vector>

#if QT_CONFIG(accessibility_atspi_bridge)
#include "window/assistive_paste.hpp"
#endif

namespace {

enum class Path { CtrlV, ShiftInsert, Menu, Reader };

// One unanswered question to the owner: the platform's 5 s, scaled down.
constexpr std::chrono::milliseconds kUnanswered{500};

void Paste(const WindowFixture& f, QLineEdit* field, Path path) {
    switch (path) {
    case Path::CtrlV:
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Path::ShiftInsert:
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Path::Menu: {
        auto* menu = f.get<QMenu>("PM_Edition");
        WindowFixture::press(field, Qt::RightButton);
        WindowFixture::release(field, Qt::RightButton);
        QAction* paste = f.window->findChild<QAction*>("EditPasteCmd");
        if (menu->isVisible() && paste->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        menu->close();
        break;
    }
    case Path::Reader:
#if QT_CONFIG(accessibility_atspi_bridge)
        // Where a screen reader's paste call arrives, taken before the bridge's own.
        assistive_paste::PasteAt(field, field->cursorPosition());
#endif
        break;
    }
    // An error is shown once the paste call has its answer.
    QCoreApplication::sendPostedEvents();
}

// The paths there are on this platform.
std::vector<std::pair<const char*, Path>> Paths() {
    std::vector<std::pair<const char*, Path>> paths{{"Ctrl+V", Path::CtrlV},
                                                    {"Shift+Insert", Path::ShiftInsert},
                                                    {"the menu's Coller", Path::Menu}};
#if QT_CONFIG(accessibility_atspi_bridge)
    paths.emplace_back("a screen reader's paste", Path::Reader);
#endif
    return paths;
}

} // namespace

Q_DECLARE_METATYPE(Path)

class PastePathsTest : public QObject {
    Q_OBJECT

  private slots:
    void everyPathPastesTheCleanedText_data() {
        QTest::addColumn<Path>("path");
        for (const auto& [name, path] : Paths())
            QTest::newRow(name) << path;
    }
    // A checksum copied with its line end, as a terminal or a web page gives it.
    void everyPathPastesTheCleanedText() {
        QFETCH(Path, path);
        WindowFixture f;
        SampleFiles files;
        f.type("E_FileName", files.abc);
        f.type("E_Checksum", "");
        EditWindow::setClipboardText(QString(SampleFiles::kAbcMd5) + "\r\n");
        Paste(f, f.edit("E_Checksum"), path);
        QCOMPARE(f.edit("E_Checksum")->text(), QString(SampleFiles::kAbcMd5));
        QVERIFY(!f.widget("L_NotHashMd5")->isVisible());
        QVERIFY(f.button("B_Check")->isEnabled());
        QVERIFY(f.errorTexts.isEmpty());
    }

    void noPathWaitsMoreThanOneQuestion_data() {
        QTest::addColumn<Path>("path");
        QTest::addColumn<bool>("silent");
        for (const auto& [name, path] : Paths()) {
            QTest::addRow("%s, an owner that answers nothing", name) << path << true;
            QTest::addRow("%s, text announced and never delivered", name) << path << false;
        }
    }
    // The window answers again after one question's wait, and the field is as it was: the
    // paste asks the owner for its formats once and for the text once.
    void noPathWaitsMoreThanOneQuestion() {
        QFETCH(Path, path);
        QFETCH(bool, silent);
        WindowFixture f;
        f.type("E_Checksum", "12");
        ForeignClipboard* owner = ForeignClipboard::Install({"text/plain"});
        owner->unanswered = kUnanswered;
        owner->silent = silent;
        QElapsedTimer clock;
        clock.start();
        Paste(f, f.edit("E_Checksum"), path);
        const auto took = std::chrono::milliseconds(clock.elapsed());
        QVERIFY2(took < 2 * kUnanswered, qPrintable(QString("%1 ms").arg(took.count())));
        QCOMPARE(f.edit("E_Checksum")->text(), QString("12"));
        // Text announced and not delivered is said; an owner that answers nothing has none.
        QCOMPARE(f.errorTexts, silent ? QStringList()
                                      : QStringList("Impossible d'ouvrir le Presse-papiers : le "
                                                    "texte annoncé n'a pas été fourni."));
    }
};

QTEST_MAIN(PastePathsTest)
#include "tst_paste_paths.moc"
