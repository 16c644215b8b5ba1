// The shared edit menu: which fields get it, the actions' states, and the shortcut routing.
#include "edit_fixture.hpp"
#include "foreign_clipboard.hpp"
#include "window_fixture.hpp"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>

using namespace edition;

namespace {

// An action list with the main window's names, plus the harder names of the keyword table.
struct Actions {
    // The order of the names matters: tests take EditPasteCmd as list[3] and HelpCmd as the last
    // entry. The actions are children of the owner, which deletes them, so the list must not be
    // used after the owner is gone.
    explicit Actions(QObject* owner) {
        for (const char* name : {"EditUndoCmd", "EditCutCmd", "EditCopyCmd", "EditPasteCmd",
                                 "EditSelectAllCmd", "UndoOrPasteCmd", "EditRedoCmd", "HelpCmd"}) {
            auto* action = new QAction(QString::fromLatin1(name), owner);
            action->setObjectName(name);
            list << action;
        }
    }
    QString enabled() const { // the enabled actions' names, in list order
        QStringList names;
        for (QAction* action : list)
            if (action->isEnabled())
                names << action->objectName();
        return names.join(' ');
    }
    QList<QAction*> list;
};

// Gives null when the window has no action of that name; the callers here use the result
// unchecked.
QAction* Action(const WindowFixture& f, const char* name) {
    return f.window->findChild<QAction*>(name);
}

// Shows separators as "-" and joins entries with "|", so one comparison covers the texts, their
// order and the grouping.
QString MenuTexts(const QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    return texts.join('|');
}

} // namespace

// Checks the shared edit menu at three levels: which fields it is attached to, how the actions'
// states follow the focused field and the clipboard, and how clicks and shortcuts reach the
// actions. The state tests use a plain EditWindow with their own action list and call the update
// directly. The routing tests use the real window, where the menu's aboutToShow signal brings the
// states up to date, also when a shortcut is pressed and no menu is opened. Focus, selection and
// clipboard are therefore set up before the update, key press or click under test.
class EditMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void attachment() {
        EditWindow w;
        QMenu menu;
        QMenu previous;
        menu.addAction("Coller"); // menus with entries, as real ones have
        previous.addSeparator();
        AttachEditMenu(&w.window, &previous);
        AttachEditMenu(&w.window, &menu); // replaces what a field had
        // The fields with editable text get the menu, read-only ones included. The list combo box,
        // the spin box and the button do not.
        const std::pair<QWidget*, bool> cases[] = {
            {w.single, true},   {w.digits, true}, {w.limited, true},
            {w.readOnly, true}, {w.memo, true},   {w.combo, true},
            {w.list, false},    {w.spin, false},  {w.button, false},
        };
        for (const auto& [field, attached] : cases)
            QCOMPARE(AttachedEditMenu(field), attached ? &menu : nullptr);
        QSignalSpy opened(&menu, &QMenu::aboutToShow);
        QSignalSpy openedBefore(&previous, &QMenu::aboutToShow);
        // The event goes to the viewport because a plain text edit is a scroll area and receives
        // context menu events there. The spies then tell which of the two attached menus opened.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                  w.memo->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w.memo->viewport(), &request);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(openedBefore.count(), 0);
        menu.close();
    }

    void statesFromTheFocusedField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("clipboardText");
        QTest::addColumn<QString>("enabled");
        // In a plain field UndoOrPasteCmd follows undo: it is off here although there is text to
        // paste. HelpCmd holds none of the keywords and stays on in every row.
        QTest::newRow("empty field, text to paste")
            << "single"
            << "" << 0 << 0 << true << "EditPasteCmd HelpCmd";
        QTest::newRow("empty field, nothing to paste") << "single"
                                                       << "" << 0 << 0 << false << "HelpCmd";
        // Select all is offered because 2 of 4 characters are selected; the next row selects all 4
        // and loses it.
        QTest::newRow("part selected")
            << "single"
            << "abcd" << 1 << 2 << false << "EditCutCmd EditCopyCmd EditSelectAllCmd HelpCmd";
        QTest::newRow("all selected")
            << "single"
            << "abcd" << 0 << 4 << true << "EditCutCmd EditCopyCmd EditPasteCmd HelpCmd";
        // In a combo box "undo" is not looked for: undo stays enabled, and the name holding
        // both "undo" and "paste" follows "paste".
        QTest::newRow("combo, nothing selected")
            << "combo"
            << "abcd" << 2 << 0 << true
            << "EditUndoCmd EditPasteCmd EditSelectAllCmd UndoOrPasteCmd EditRedoCmd HelpCmd";
        // With nothing to paste, UndoOrPasteCmd goes off here while EditUndoCmd stays on.
        QTest::newRow("combo, nothing to paste")
            << "combo"
            << "abcd" << 0 << 4 << false
            << "EditUndoCmd EditCutCmd EditCopyCmd EditRedoCmd HelpCmd";
    }

    void statesFromTheFocusedField() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(bool, clipboardText);
        QFETCH(QString, enabled);
        EditWindow w;
        Actions actions(&w.window);
        // Hidden beforehand so that the loop at the end shows the update making actions visible
        // again.
        actions.list.last()->setVisible(false);
        QWidget* target = w.window.findChild<QWidget*>(field);
        EditWindow::focus(target);
        // The combo box is the focused target, but text and selection have to be set on the line
        // edit inside it.
        QLineEdit* line = field == "combo" ? w.combo->lineEdit() : w.single;
        line->setText(text); // setting the whole text leaves nothing to undo
        line->setSelection(selStart, selLength);
        if (clipboardText)
            EditWindow::setClipboardText("x");
        else
            EditWindow::setClipboardPicture();
        UpdateEditActions(&w.window, actions.list);
        QCOMPARE(actions.enabled(), enabled);
        for (QAction* action : actions.list)
            QVERIFY(action->isVisible());
    }

    void undoAndRedoFromTheField() {
        EditWindow w;
        Actions actions(&w.window);
        EditWindow::focus(w.single);
        // A clipboard without text keeps the paste entry off, so the lists below depend on the
        // field alone.
        EditWindow::setClipboardPicture();
        QTest::keyClicks(w.single, "ab");
        UpdateEditActions(&w.window, actions.list);
        QCOMPARE(actions.enabled(), QString("EditUndoCmd EditSelectAllCmd UndoOrPasteCmd HelpCmd"));
        // Undo takes back the typed "ab" in one step. The field is empty again, so select all goes
        // off along with undo, and redo comes on.
        w.single->undo();
        UpdateEditActions(&w.window, actions.list);
        QCOMPARE(actions.enabled(), QString("EditRedoCmd HelpCmd"));
    }

    void noFocusedFieldEnablesEverything() {
        EditWindow w;
        Actions actions(&w.window);
        // Everything starts disabled, so an update that left the actions untouched would fail.
        for (QAction* action : actions.list)
            action->setEnabled(false);
        EditWindow::focus(w.button);
        UpdateEditActions(&w.window, actions.list);
        // The names are joined by single spaces, so 8 enabled actions give 7 of them.
        QCOMPARE(actions.enabled().count(' '), actions.list.size() - 1);
    }

    void rightClickOpensTheMenuExceptOnTheDigest() {
        WindowFixture f;
        QMenu* menu = f.get<QMenu>("PM_Edition");
        QSignalSpy opened(menu, &QMenu::aboutToShow);
        // The digest field takes the focus from a right click but opens no menu.
        WindowFixture::press(f.edit("E_FileHash"), Qt::RightButton);
        WindowFixture::release(f.edit("E_FileHash"), Qt::RightButton);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!menu->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.widget("E_FileHash"));

        WindowFixture::press(f.edit("E_Checksum"), Qt::RightButton);
        // The spy has counted since before the first click, so 1 here belongs to the checksum
        // field alone.
        QCOMPARE(opened.count(), 1);
        QVERIFY(menu->isVisible());
        QCOMPARE(MenuTexts(menu), QString("Annuler|-|Couper|Copier|Coller|-|Tout sélectionner"));
        menu->close();
        WindowFixture::release(f.edit("E_Checksum"), Qt::RightButton);
    }

    void disabledFieldShowsNoMenu() {
        WindowFixture f;
        f.click(f.radio("RB_Calc")); // the checksum field is disabled in compute mode
        f.type("E_FileName", "abc");
        // The file name has the focus and a selection, so a menu wrongly opened from the disabled
        // field would have text to act on.
        f.edit("E_FileName")->selectAll();
        QMenu* menu = f.get<QMenu>("PM_Edition");
        QSignalSpy opened(menu, &QMenu::aboutToShow);
        WindowFixture::press(f.edit("E_Checksum"), Qt::RightButton);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!menu->isVisible());
        WindowFixture::release(f.edit("E_Checksum"), Qt::RightButton);
        QCOMPARE(f.edit("E_FileName")->text(), QString("abc"));
    }

    // Before the window was ever activated no field has the keyboard focus yet: the field that
    // is right-clicked takes it, and the menu shows that field's states.
    void firstRightClickShowsTheClickedFieldsStates() {
        WindowFixture f(WindowFixture::Start::NeverActivated);
        EditWindow::setClipboardPicture();
        QLineEdit* checksum = f.edit("E_Checksum");
        QMenu* menu = f.get<QMenu>("PM_Edition");
        WindowFixture::press(checksum, Qt::RightButton);
        QVERIFY(menu->isVisible());
        // Asks the window, not the application: a window remembers its focus widget even while it
        // is not active.
        QCOMPARE(f.window->focusWidget(), checksum);
        for (QAction* entry : menu->actions()) // an empty field, nothing to paste or undo
            QVERIFY2(entry->isSeparator() || !entry->isEnabled(), qPrintable(entry->text()));
        menu->close();
        WindowFixture::release(checksum, Qt::RightButton);
    }

    void menuOnlyForTheWindowsOwnFields() {
        EditWindow w;
        QDialog dialog(&w.window); // a child window, such as an open-file dialog
        // Created before the menu is attached, so it is already a descendant of the window when
        // the fields are looked up. It must still be left out because it belongs to another
        // window.
        auto* inDialog = new QLineEdit(&dialog);
        dialog.resize(200, 40);
        inDialog->setGeometry(4, 4, 190, 24);
        QMenu menu;
        menu.addAction("Coller");
        AttachEditMenu(&w.window, &menu);
        QSignalSpy opened(&menu, &QMenu::aboutToShow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        WindowFixture::press(inDialog, Qt::RightButton);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!menu.isVisible());
        // The line edit answers the right click with its standard menu. As an open popup it would
        // catch the mouse release that follows.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close(); // the field's own menu
        WindowFixture::release(inDialog, Qt::RightButton);
    }

    void ctrlVPastesCleanedTextThroughTheMenu() {
        WindowFixture f;
        QLineEdit* checksum = f.edit("E_Checksum");
        EditWindow::focus(checksum);
        EditWindow::setClipboardPicture();
        // Emitting the signal by hand runs the state update without showing the menu, which leaves
        // the paste action disabled.
        emit f.get<QMenu>("PM_Edition")->aboutToShow(); // last opened with nothing to paste
        QVERIFY(!f.window->findChild<QAction*>("EditPasteCmd")->isEnabled());

        EditWindow::setClipboardText("1 a\r\n2");
        // A disabled action does not react to its shortcut, so the paste works just because the
        // key press refreshes the states first. The text and caret, "1 a2" and 4, are those of the
        // cleaned paste.
        QTest::keyClick(checksum, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(checksum->text(), QString("1 a2"));
        QCOMPARE(checksum->cursorPosition(), 4);
        QVERIFY(f.widget("L_NotHashMd5")->isVisible());
    }

    void ctrlVWithNothingToPasteChangesNothing_data() {
        QTest::addColumn<bool>("announced"); // text announced by an owner that never delivers it
        QTest::newRow("no text on the clipboard") << false;
        QTest::newRow("text that cannot be had") << true;
    }
    void ctrlVWithNothingToPasteChangesNothing() {
        QFETCH(bool, announced);
        WindowFixture f;
        QLineEdit* checksum = f.edit("E_Checksum");
        EditWindow::focus(checksum);
        checksum->setText("abcdef");
        checksum->setSelection(2, 2);
        if (announced)
            ForeignClipboard::Install({"text/plain"});
        else
            EditWindow::setClipboardPicture();
        // Created after the text is set, so it counts changes caused by the key press alone.
        QSignalSpy changes(checksum, &QLineEdit::textChanged);
        QTest::keyClick(checksum, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(checksum->text(), QString("abcdef")); // the field's own paste did not run
        // Calling EditPaste directly with no text on the clipboard would remove the selection.
        // Through the shortcut the disabled action stops the paste first, so "cd" stays selected.
        QCOMPARE(checksum->selectedText(), QString("cd"));
        QCOMPARE(changes.count(), 0);
        // The state rests on what the owner announces, not on what it delivers: announced text
        // enables paste, and the failure shows up as one error message when the text is fetched.
        QCOMPARE(Action(f, "EditPasteCmd")->isEnabled(), announced);
        QCOMPARE(f.errorTexts.size(), announced ? 1 : 0);
        if (announced)
            QCOMPARE(f.errorTexts.first(), QString("Impossible d'ouvrir le Presse-papiers : "
                                                   "le texte annoncé n'a pas été fourni."));
    }

    void shortcutsInTheDigestFieldGoThroughTheMenu() {
        WindowFixture f;
        SampleFiles files;
        f.check(SampleFiles::kAbcMd5, files.abc);
        QLineEdit* digest = f.edit("E_FileHash");
        // A real click, to show that the digest field keeps the focus and can then receive the
        // shortcuts.
        QTest::mouseClick(digest, Qt::LeftButton, {}, QPoint(3, 5));
        QCOMPARE(QApplication::focusWidget(), digest);
        digest->setSelection(0, 8);
        QSignalSpy opened(f.get<QMenu>("PM_Edition"), &QMenu::aboutToShow);
        QTest::keyClick(digest, Qt::Key_C, Qt::ControlModifier);
        // The copy key made the menu signal its opening once; this is how the states are refreshed
        // before the action runs.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(EditWindow::clipboardText(), QString("90015098"));
        QTest::keyClick(digest, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(digest->selectedText(), QString(SampleFiles::kAbcMd5));

        // Read-only: Ctrl+X, like the menu's "Couper", copies and removes nothing.
        digest->setSelection(4, 28);
        QTest::keyClick(digest, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(digest->text(), QString(SampleFiles::kAbcMd5));
        // The selection of 28 characters from position 4 reaches the end of the 32-digit MD5,
        // hence mid(4).
        QCOMPARE(EditWindow::clipboardText(), QString(SampleFiles::kAbcMd5).mid(4));
        // Overwrites what Ctrl+X copied, so the next clipboard check can be met by the menu action
        // alone. The selection is still in place for it.
        EditWindow::setClipboardText("avant");
        Action(f, "EditCutCmd")->trigger();
        QCOMPARE(digest->text(), QString(SampleFiles::kAbcMd5));
        QCOMPARE(EditWindow::clipboardText(), QString(SampleFiles::kAbcMd5).mid(4));
        // The digest did not change, so the result of the check stays valid: copying is still
        // possible and the match mark still shows.
        QVERIFY(f.speedButton("B_Copy")->isEnabled());
        QVERIFY(f.widget("I_Match")->isVisible());
    }

    // An owner that does not answer makes each question wait as long as the platform allows:
    // bringing the menu up to date asks once, however many entries depend on the answer.
    void availabilityAsksTheClipboardOnce() {
        EditWindow w;
        Actions actions(&w.window); // two entries hold "paste" in a combo box
        EditWindow::focus(w.combo);
        // An empty format list means there is nothing to paste. The clipboard owns the object, and
        // the pointer stays usable until the clipboard gets other content.
        ForeignClipboard* owner = ForeignClipboard::Install({});
        UpdateEditActions(&w.window, actions.list);
        // Both EditPasteCmd and UndoOrPasteCmd depend on the clipboard here. The count of 1 shows
        // that one answer is shared between them.
        QCOMPARE(owner->questions, 1);
        QVERIFY(!actions.list[3]->isEnabled()); // EditPasteCmd
    }

    void shortcutsElsewhereUseTheLastStates() {
        WindowFixture f;
        EditWindow::setClipboardText("presse");
        QWidget* close = f.widget("B_Close");
        // A button has the focus, so there is no field to copy from and "presse" must survive the
        // shortcut.
        EditWindow::focus(close);
        QSignalSpy copied(f.window->findChild<QAction*>("EditCopyCmd"), &QAction::triggered);
        QTest::keyClick(close, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(copied.count(), 1); // enabled: the action takes the key and does nothing
        QCOMPARE(EditWindow::clipboardText(), QString("presse"));
        // The key must not set off the focused close button either.
        QVERIFY(f.window->isVisible());
    }
};

// Supplies main() with an application object; the moc include below belongs to the Q_OBJECT class
// defined in this source file.
QTEST_MAIN(EditMenuTest)
#include "tst_edit_menu.moc"
