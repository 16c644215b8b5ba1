// The window as it stands after start-up: controls, places, texts, fonts, focus and keys.
#include "window_fixture.hpp"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

// Compares a newly opened window with tables of expected values, then drives it with simulated
// keys and mouse presses to check focus, hints and the edit menu. controls_data has one row per
// control, named after the control, and controls finds the widget by that name, so another control
// only takes another row. The other tests stand alone and, except for the error box, open a window
// of their own, so changes to its controls do not carry over. The error box test throws inside
// Guarded and reads the box from a timer that fires while the box is open.
class DefinitionTest : public QObject {
    Q_OBJECT

  private slots:
    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("box"); // width -1: the label follows its text
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        // The defaults suit a control that is visible and usable at start-up; only the exceptions
        // spell out the last two values.
        auto row = [](const char* name, const char* kind, QRect box, const QString& text,
                      bool shown = true, bool enabled = true) {
            QTest::newRow(name) << QString(kind) << box << text << shown << enabled;
        };
        row("I_Title", "PictureBox", {0, 0, 587, 64}, "");
        row("L_Title", "QLabel", {8, 19, -1, 24}, "Vérification de l'empreinte MD5 d'un fichier");
        row("L_InputCheckSum", "QLabel", {24, 102, 245, 14},
            "Entrez le checksum MD5 du fichier d'origine");
        row("B_OpenFile", "QToolButton", {553, 173, 23, 22}, "");
        row("L_FileName", "QLabel", {24, 157, -1, 14},
            "Fichier dont l'empreinte MD5 est à vérifier");
        // Both result pictures occupy the same square, and both start hidden because nothing has
        // been checked yet.
        row("I_Match", "PictureBox", {450, 306, 96, 96}, "", false);
        row("I_NoMatch", "PictureBox", {450, 306, 96, 96}, "", false);
        row("Label3", "QLabel", {24, 249, -1, 14}, "Empreinte MD5 du fichier");
        row("L_Result", "QLabel", {24, 306, 409, 96}, "");
        row("I_NotHashMd5", "PictureBox", {557, 122, 16, 16}, "", false);
        row("L_NotHashMd5", "QLabel", {275, 102, 271, 11},
            "Attendu : 32, 40, 56, 64, 96 ou 128 chiffres hexa !", false);
        row("B_Copy", "QToolButton", {553, 265, 23, 22}, "", true, false);
        row("RB_Check", "QRadioButton", {24, 70, 165, 17}, "Vérifier une empreinte");
        row("RB_Calc", "QRadioButton", {244, 70, 165, 17}, "Calculer une empreinte");
        row("E_Checksum", "QLineEdit", {24, 119, 522, 22}, "");
        row("E_FileName", "QLineEdit", {24, 173, 522, 22}, "");
        row("P_Buttons", "ButtonPanel", {0, 423, 587, 41}, "");
        // Positions are relative to the parent. This button sits in P_Buttons, whose top is at
        // 423, so its y of 8 is 431 in the window.
        row("B_Check", "QPushButton", {376, 8, 75, 25}, "Vérifier", true, false);
        row("B_Close", "QPushButton", {474, 8, 75, 25}, "Fermer");
        row("E_FileHash", "QLineEdit", {24, 267, 522, 18}, "");
        row("CB_Upcase", "QCheckBox", {24, 221, 485, 17}, "Afficher l'empreinte MD5 en majuscule");
    }

    void controls() {
        QFETCH(QString, kind);
        QFETCH(QRect, box);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        WindowFixture f;
        QWidget* control = f.widget(QTest::currentDataTag());
        // inherits compares class names up the hierarchy, so a subclass of the expected kind
        // passes too. On failure the actual class is printed.
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        QCOMPARE(control->pos(), box.topLeft());
        QCOMPARE(control->height(), box.height());
        // A label that follows its text must be exactly as wide as that text in its own font,
        // whichever font the machine supplies.
        if (box.width() >= 0)
            QCOMPARE(control->width(), box.width());
        else
            QCOMPARE(control->width(), control->fontMetrics().horizontalAdvance(text));
        // The text is read according to the kind of control. QAbstractButton covers push, tool and
        // radio buttons and the check box; a control of none of the three kinds has no text
        // compared.
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), text);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            QCOMPARE(edit->text(), text);
        // isVisibleTo looks at the control's state relative to the window, so the result does not
        // depend on the window itself being on screen.
        QCOMPARE(control->isVisibleTo(f.window.get()), shown);
        QCOMPARE(control->isEnabled(), enabled);
    }

    void windowFrameAndFonts() {
        WindowFixture f;
        QCOMPARE(f.window->windowTitle(), QString("Calcul ou contrôle d'un Checksum MD5"));
        QCOMPARE(f.window->size(), QSize(587, 464));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QVERIFY(!(f.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
        // The positions of these two buttons in controls_data hold only while the panel is their
        // parent.
        QCOMPARE(f.widget("B_Check")->parentWidget(), f.widget("P_Buttons"));
        QCOMPARE(f.widget("B_Close")->parentWidget(), f.widget("P_Buttons"));

        const struct {
            const char* name;
            int pixels;
            bool bold;
        } fonts[] = {{"RB_Check", 11, false},   {"L_Title", 21, true}, {"L_Result", 15, false},
                     {"E_FileHash", 12, false}, {"L_copy", 11, false}, {"B_Check", 11, false}};
        for (const auto& expected : fonts) {
            const QFont font = f.widget(expected.name)->font();
            // pixelSize returns -1 for a font set in points, so this also checks that sizes are
            // given in pixels and do not grow with the screen's resolution.
            QCOMPARE(font.pixelSize(), expected.pixels);
            QCOMPARE(font.bold(), expected.bold);
            // QFontInfo gives the family really in use after substitution, where QFont would only
            // repeat the one asked for. Liberation Sans is accepted because its metrics match
            // Arial's.
            const QString family = QFontInfo(font).family();
            QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
        }
        QCOMPARE(f.label("L_Title")->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!f.edit("E_FileHash")->hasFrame());
        QVERIFY(f.edit("E_FileHash")->isReadOnly());
        // QRect::right() is left + width - 1, one less than the true edge.
        QCOMPARE(f.label("L_copy")->geometry().right(), 578); // right edge at 579
    }

    void pictures() {
        WindowFixture f;
        const struct {
            const char* name;
            QSize size;
        } pictures[] = {{"I_Title", {590, 64}},
                        {"I_Match", {96, 96}},
                        {"I_NoMatch", {96, 96}},
                        {"I_NotHashMd5", {16, 16}}};
        for (const auto& picture : pictures)
            QCOMPARE(f.get<PictureBox>(picture.name)->pixmap().size(), picture.size);
        // The copy button's disabled glyph is its own grey picture, not the blue one.
        const QIcon icon = f.speedButton("B_Copy")->icon();
        const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
        // A missing picture would differ from a real one and let the next check pass, so null
        // images are ruled out first.
        QVERIFY(!normal.isNull() && !disabled.isNull());
        QVERIFY(normal != disabled);
        // One pixel is enough to tell the two glyphs apart: in a grey red equals blue, while in a
        // blue the blue part is larger.
        const QColor centre = disabled.pixelColor(8, 9);
        QCOMPARE(centre.red(), centre.blue()); // grey
        // The bitmap's ground colour is see-through.
        QCOMPARE(normal.pixelColor(15, 15).alpha(), 0);
        // The same check for the other button, at the opposite bottom corner. Coordinates in a 16
        // by 16 picture run from 0 to 15.
        QCOMPARE(
            f.speedButton("B_OpenFile")->icon().pixmap(16, 16).toImage().pixelColor(0, 15).alpha(),
            0);
    }

    void speedButtonsShowHintsAndNeverTakeFocus() {
        WindowFixture f;
        const std::pair<const char*, const char*> hints[] = {
            {"B_OpenFile", "Ouvre la boite de dialogue de sélection de fichier (Ctrl+O)"},
            {"B_Copy", "Copie la signature md5 dans le presse-papiers (Ctrl+Maj+C)"}};
        for (const auto& [name, hint] : hints) {
            QToolButton* button = f.speedButton(name);
            QCOMPARE(button->toolTip(), QString(hint));
            // Without focus of its own, the button leaves the cursor in the field the user was in,
            // and Tab passes it over.
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!button->autoRaise());
        }
        for (const char* name : {"RB_Check", "E_Checksum", "E_FileName", "B_Check", "CB_Upcase"})
            QVERIFY2(f.widget(name)->toolTip().isEmpty(), name);
    }

    void hintsShowOnlyWhileEmptyAndUnfocused() {
        WindowFixture f;
        // The space that ends the first hint is part of the expected text.
        const std::pair<const char*, const char*> hints[] = {
            {"E_Checksum", "Checksum md5 "}, {"E_FileName", "Sélectionnez un fichier"}};
        for (const auto& [name, hint] : hints) {
            QLineEdit* field = f.edit(name);
            QCOMPARE(field->placeholderText(), QString(hint));
            // By itself QLineEdit keeps its placeholder visible in an empty field that has the
            // focus, so the window has to remove it. The accessible description keeps the hint for
            // screen readers meanwhile.
            field->setFocus();
            QVERIFY(field->placeholderText().isEmpty());
            QCOMPARE(field->accessibleDescription(), QString(hint));
            f.widget("RB_Check")->setFocus();
            QCOMPARE(field->placeholderText(), QString(hint));
        }
    }

    // The context menu takes the focus only for as long as it is open: the field keeps it.
    void hintStaysHiddenWhileTheMenuIsOpen() {
        WindowFixture f;
        QLineEdit* checksum = f.edit("E_Checksum");
        checksum->setFocus();
        WindowFixture::press(checksum, Qt::RightButton);
        QMenu* menu = f.get<QMenu>("PM_Edition");
        // The press returns with the menu still open, which is what lets the field be examined in
        // that state.
        QVERIFY(menu->isVisible());
        // Qt sends the field a focus-out event when a popup opens, with Qt::PopupFocusReason.
        // Treating it like any other loss of focus would bring the hint back here.
        QVERIFY(checksum->placeholderText().isEmpty());
        menu->close();
        WindowFixture::release(checksum, Qt::RightButton);
        QCOMPARE(QApplication::focusWidget(), checksum);
        QVERIFY(checksum->placeholderText().isEmpty());
        // A real loss of focus must still bring the hint back, even after the menu has been used.
        f.widget("RB_Check")->setFocus();
        QCOMPARE(checksum->placeholderText(), QString("Checksum md5 "));
    }

    void fieldsTakeTextOfAnyLength() {
        WindowFixture f;
        // Longer than QLineEdit's default limit of 32767 characters, so a field left at the
        // default would cut the text short.
        const QString longText(40000, u'a');
        QGuiApplication::clipboard()->setText(longText);
        for (const char* name : {"E_Checksum", "E_FileName"}) {
            QLineEdit* field = f.edit(name);
            field->setFocus();
            // Pasting takes the user's route into the field, and is quicker than 40000 key
            // presses.
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text().size(), longText.size());
        }
        // This field is read-only and would ignore a paste, so its text is set directly.
        f.edit("E_FileHash")->setText(longText);
        QCOMPARE(f.edit("E_FileHash")->text().size(), longText.size());
    }

    // A press on the unselected mode released elsewhere gives it the focus only: the Tab stop of
    // the pair stays on the selected one.
    void tabStopIsTheSelectedModeButton() {
        WindowFixture f;
        QRadioButton* calc = f.radio("RB_Calc");
        WindowFixture::press(calc, Qt::LeftButton);
        // The button is 17 pixels high, so y = 35 lies well below it. A release outside cancels
        // the click: the button has taken the focus but is not checked.
        WindowFixture::release(calc, Qt::LeftButton, QPoint(5, 35)); // away from it
        QCOMPARE(QApplication::focusWidget(), calc);
        QVERIFY(!calc->isChecked());
        QTest::keyClick(calc, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.widget("E_Checksum"));
        // Going back must reach RB_Check, although RB_Calc was the one of the pair that last had
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.widget("RB_Check"));
        f.widget("B_Close")->setFocus();
        // From the last control Tab wraps round to the start, and there too the selected button is
        // the stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.widget("RB_Check"));
    }

    void focusStartsOnTheSelectedModeAndTabFollowsTheForm() {
        WindowFixture f;
        SampleFiles files;
        QCOMPARE(QApplication::focusWidget(), f.widget("RB_Check"));
        // Presses Tab once per name, starting from whatever has the focus, so each list begins
        // with the control after the current one. Ending on the starting control proves that the
        // circle is complete.
        auto tabs = [&](QStringList expected) {
            for (const QString& name : expected) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget()->objectName(), name);
            }
        };
        // B_Check disabled: passed over.
        tabs({"E_Checksum", "E_FileName", "CB_Upcase", "B_Close", "RB_Check"});
        // With both fields filled B_Check is enabled, and it must take its place between CB_Upcase
        // and B_Close.
        f.edit("E_Checksum")->setText(SampleFiles::kAbcMd5);
        f.edit("E_FileName")->setText(files.abc);
        f.widget("RB_Check")->setFocus();
        tabs({"E_Checksum", "E_FileName", "CB_Upcase", "B_Check", "B_Close", "RB_Check"});
        f.click(f.radio("RB_Calc"));
        // Starting from the last control makes the next Tab wrap to the mode pair, whose stop is
        // now RB_Calc.
        f.widget("B_Close")->setFocus();
        tabs({"RB_Calc", "E_FileName"}); // the checksum field is disabled in compute mode
    }

    void enterAndEscapePressNothing() {
        WindowFixture f;
        SampleFiles files;
        // The fields are filled so that B_Check could be pressed. With the button disabled, a
        // count of zero clicks would prove nothing.
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.type("E_FileName", files.abc);
        QVERIFY(f.button("B_Check")->isEnabled());
        QSignalSpy check(f.button("B_Check"), &QPushButton::clicked);
        QSignalSpy close(f.button("B_Close"), &QPushButton::clicked);
        // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them
        // separately.
        QTest::keyClick(f.edit("E_FileName"), Qt::Key_Return);
        QTest::keyClick(f.edit("E_FileName"), Qt::Key_Enter);
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        f.widget("B_Check")->setFocus();
        QTest::keyClick(f.widget("B_Check"), Qt::Key_Escape);
        QCOMPARE(check.count(), 0);
        QCOMPARE(close.count(), 0);
        QVERIFY(f.window->isVisible());
        // An empty result confirms that no check was started by a route other than the button's
        // signal.
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
    }

    void editMenuEntries() {
        WindowFixture f;
        QMenu* menu = f.get<QMenu>("PM_Edition");
        QStringList shown;
        // Each entry becomes "text, tab, shortcut" and each separator "-", so one comparison
        // covers order, wording and keys. toString() uses the portable form, which keeps "Ctrl"
        // the same in every language.
        for (QAction* entry : menu->actions())
            shown << (entry->isSeparator() ? QString("-")
                                           : entry->text() + "\t" + entry->shortcut().toString());
        QCOMPARE(shown, QStringList({"Annuler\tCtrl+Z", "-", "Couper\tCtrl+X", "Copier\tCtrl+C",
                                     "Coller\tCtrl+V", "-", "Tout sélectionner\tCtrl+A"}));
        const QStringList names{"EditUndoCmd", "EditCutCmd", "EditCopyCmd", "EditPasteCmd",
                                "EditSelectAllCmd"};
        QStringList inMenu;
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator()) {
                inMenu << entry->objectName();
                QVERIFY(entry->isEnabled());
                // Some platforms leave shortcuts out of context menus unless the action asks for
                // them.
                QVERIFY(entry->isShortcutVisibleInContextMenu());
                QVERIFY(entry->icon().isNull());
                QVERIFY(!entry->text().contains('&'));
            }
        QCOMPARE(inMenu, names);
        // The group holds the five commands and not the separators, so its count must agree with
        // the names above.
        QCOMPARE(f.get<QActionGroup>("ActionEdition")->actions().size(), 5);
    }

    // The box of an error raised in a handler: the application title, the message with its
    // full stop, and a path in it drawn as it is, never read as markup. (The texts' rules are
    // the behaviour's, tested there.)
    void errorBoxShowsTheMessageLiterally() {
        // The "<b>" would vanish if the text were read as markup, and the missing full stop shows
        // whether the box adds one.
        const QString message = "Impossible d'ouvrir le fichier \"/tmp/secret<b>x.txt\". Refusé";
        QString said, title;
        Qt::TextFormat format = Qt::AutoText;
        // Set before the throw, because Guarded does not return until the box is closed; the
        // callback runs in the box's own event loop. If no box is active it leaves the variables
        // empty, and the comparisons below fail.
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The name Qt itself gives the label that holds a message box's text.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            format = label->textFormat();
            title = box->windowTitle();
            // Read through the accessibility interface, so this is the text a screen reader would
            // be given.
            said = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            // A picture of the box is saved only when this variable names a folder; the test's
            // result does not depend on it.
            if (const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS");
                !folder.isEmpty())
                box->grab().save(folder + "/error-box.png");
            // Closes the box, which lets Guarded return and the comparisons run.
            box->accept();
        });
        Guarded([&] { throw std::runtime_error(message.toStdString()); });
        // No application name is set here, so Qt falls back to the name of the executable.
        QCOMPARE(title, QStringLiteral("tst_definition"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(said, message + ".");
    }
};

// Supplies the QApplication that the widgets, the clipboard and the timer's qApp need before the
// first slot runs.
QTEST_MAIN(DefinitionTest)
#include "tst_definition.moc"
