// The edit commands on whichever field of a window has the focus.
#include "edit_fixture.hpp"
#include "foreign_clipboard.hpp"
#include "window_fixture.hpp"

using namespace edition;

// Drives the edit commands through a window: a test gives one control the focus, prepares the
// clipboard, calls a command with the window, then compares text, selection, caret and clipboard.
// The commands find their target from the focus, so the focus call has to come before the command.
// The clipboard is shared by the whole process and outlives a test, which is why tests that depend
// on its content set it first. The closing test uses the real window to show that a paste also
// sets off what follows a change of the checksum.
class EditCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void focusedEditControl() {
        EditWindow w;
        // Pairs of the widget that gets the focus and the control expected back. Both combo boxes
        // count as edit controls, even the list one that has no edit part; a button and a spin box
        // give null.
        const std::pair<QWidget*, QWidget*> cases[] = {
            {w.single, w.single}, {w.memo, w.memo},    {w.combo, w.combo},
            {w.list, w.list},     {w.button, nullptr}, {w.spin, nullptr},
        };
        for (const auto& [focused, found] : cases) {
            EditWindow::focus(focused);
            QCOMPARE(FocusedEditControl(&w.window), found);
        }
        // Focus on the line edit inside the combo box must be reported as the combo box, since
        // pasting follows other rules there than in a plain line edit.
        EditWindow::focus(w.combo->lineEdit());
        QCOMPARE(FocusedEditControl(&w.window), w.combo);
    }

    // In these rows a maxLength of 0 leaves the field's limit alone, and a caret of -1 skips the
    // checks on caret, selection and undo.
    void pasteIntoSingleLine_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("clipboard"); // "<picture>": no text at all
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        // "12" goes in at 2, between "ab" and "cdef". The caret lands at 8, the end of the new
        // text, and not at 4 behind the pasted part.
        QTest::newRow("caret at 2, caret ends at the end")
            << "single" << 0 << "abcdef" << 2 << 0 << "12"
            << "ab12cdef" << 8;
        // The text is joined first and cut afterwards: "ab12cdef" has 8 characters, so a limit of
        // 7 drops the final "f" and keeps the pasted "12" whole.
        QTest::newRow("cut to 7 at the end of the text")
            << "limited" << 7 << "abcdef" << 2 << 0 << "12"
            << "ab12cde" << 7;
        QTest::newRow("a limit of 10 cuts nothing") << "limited" << 10 << "abcdef" << 2 << 0 << "12"
                                                    << "ab12cdef" << 8;
        // The selected text occurs twice. With the second one selected the result must be "abcX";
        // a replacement that searched for "abc" would hit the first and give "Xabc".
        QTest::newRow("second abc replaced") << "single" << 0 << "abcabc" << 3 << 3 << "X"
                                             << "abcX" << 4;
        QTest::newRow("first abc replaced") << "single" << 0 << "abcabc" << 0 << 3 << "X"
                                            << "Xabc" << 4;
        // Both CR LF pairs go, including the one at the end, while the space stays: "1 a" and "2"
        // join to "1 a2", 4 characters.
        QTest::newRow("CR LF pairs removed") << "single" << 0 << "" << 0 << 0 << "1 a\r\n2\r\n"
                                             << "1 a2" << 4;
        // Same clipboard as the row before, but this field also drops the space and the letter,
        // leaving "12".
        QTest::newRow("digits only") << "digits" << 0 << "" << 0 << 0 << "1 a\r\n2\r\n"
                                     << "12" << 2;
        QTest::newRow("lone line feed stays") << "single" << 0 << "" << 0 << 0 << "a\nb"
                                              << "a\nb" << 3;
        // A clipboard without text still counts as a paste of nothing: "cd" is removed and "abef"
        // is left, caret at 4.
        QTest::newRow("no text: selection removed")
            << "single" << 0 << "abcdef" << 2 << 2 << "<picture>"
            << "abef" << 4;
        QTest::newRow("read-only: nothing") << "readOnly" << 0 << "abcdef" << 2 << 2 << "12"
                                            << "abcdef" << -1;
    }

    void pasteIntoSingleLine() {
        QFETCH(QString, field);
        QFETCH(int, maxLength);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        QFETCH(int, caret);
        EditWindow w;
        auto* line = w.window.findChild<QLineEdit*>(field);
        // The limit is set before the text, so the field already has it when the starting text
        // arrives.
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        line->setText(text);
        EditWindow::focus(line);
        // Done after the focus, because gaining focus can itself change the selection of a line
        // edit. A length of 0 just puts the caret at selStart.
        line->setSelection(selStart, selLength);
        if (clipboard == "<picture>")
            EditWindow::setClipboardPicture();
        else
            EditWindow::setClipboardText(clipboard);
        EditPaste(&w.window);
        QCOMPARE(line->text(), result);
        // The read-only row has -1 here: nothing was pasted, so its selection is still there and
        // the checks below would not hold.
        if (caret >= 0) {
            QCOMPARE(line->cursorPosition(), caret);
            QVERIFY(!line->hasSelectedText());
            QVERIFY(!line->isUndoAvailable()); // the whole text was set
        }
    }

    // The multi-line field keeps the line break that a single-line field would drop: the CR LF
    // becomes one "\n". Its paste can also be undone, unlike the single-line paste.
    void memoUsesItsOwnCommands() {
        EditWindow w;
        EditWindow::focus(w.memo);
        w.memo->setPlainText("ligne");
        // Setting the text leaves the caret at the start; without this move the paste would go in
        // front of "ligne".
        w.memo->moveCursor(QTextCursor::End);
        EditWindow::setClipboardText("1\r\n2 a");
        EditPaste(&w.window);
        QCOMPARE(w.memo->toPlainText(), QString("ligne1\n2 a"));
        EditUndo(&w.window);
        QCOMPARE(w.memo->toPlainText(), QString("ligne"));
        EditSelectAll(&w.window);
        EditCut(&w.window);
        QCOMPARE(w.memo->toPlainText(), QString());
        QCOMPARE(EditWindow::clipboardText(), QString("ligne"));
        // The cut above left "ligne" on the clipboard, so there is text to paste, and the field
        // stays empty because it is read-only.
        w.memo->setReadOnly(true);
        EditPaste(&w.window);
        QCOMPARE(w.memo->toPlainText(), QString());
    }

    void singleLineCopyCutSelectAllUndo() {
        EditWindow w;
        EditWindow::focus(w.single);
        // Typed rather than set, so that the field has an undo history as it would in use.
        QTest::keyClicks(w.single, "bonjour");
        EditSelectAll(&w.window);
        QCOMPARE(w.single->selectedText(), QString("bonjour"));
        w.single->setSelection(0, 3);
        EditCopy(&w.window);
        QCOMPARE(EditWindow::clipboardText(), QString("bon"));
        EditCut(&w.window);
        QCOMPARE(w.single->text(), QString("jour"));
        // Undo takes back just the cut: "jour" becomes "bonjour" again, and the typing stays.
        EditUndo(&w.window);
        QCOMPARE(w.single->text(), QString("bonjour"));
    }

    // As the platform's read-only edit does: the selection is copied and nothing is removed.
    void cutInAReadOnlyFieldOnlyCopies() {
        EditWindow w;
        w.readOnly->setText("abcdef");
        w.memo->setPlainText("abcdef");
        w.memo->setReadOnly(true);
        // textCursor() returns a copy, so the selection takes effect through setTextCursor below.
        // Anchor 1 and position 4 select "bcd", the same part as setSelection(1, 3) in the line
        // edit.
        QTextCursor cursor = w.memo->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        w.memo->setTextCursor(cursor);
        w.readOnly->setSelection(1, 3);
        // The static cast relies on the loop below passing line edits and plain text edits,
        // nothing else.
        const auto text = [](QWidget* field) {
            auto* line = qobject_cast<QLineEdit*>(field);
            return line ? line->text() : static_cast<QPlainTextEdit*>(field)->toPlainText();
        };
        for (QWidget* field : std::initializer_list<QWidget*>{w.readOnly, w.memo}) {
            EditWindow::focus(field);
            // Reset on each pass; otherwise the "bcd" copied from the first field would make the
            // check pass for the second.
            EditWindow::setClipboardText("avant");
            EditCut(&w.window);
            QCOMPARE(text(field), QString("abcdef"));
            QCOMPARE(EditWindow::clipboardText(), QString("bcd"));
        }
    }

    // Text announced by the clipboard's owner that never comes: no field loses its selection.
    void pasteOfTextThatCannotBeHadChangesNothing() {
        EditWindow w;
        w.single->setText("abcdef");
        w.combo->setEditText("abcd");
        ForeignClipboard::Install({"text/plain"});
        // Same outcome expected from the single-line field and the combo box, although their
        // pastes treat text differently. Positions 2 and 3 hold "cd" in both.
        for (QLineEdit* line : {w.single, w.combo->lineEdit()}) {
            EditWindow::focus(line);
            line->setSelection(2, 2);
            const QString before = line->text();
            QString message;
            // The failure is reported by an exception. If none is thrown the message stays empty
            // and the prefix check fails.
            try {
                EditPaste(&w.window);
            } catch (const std::exception& error) {
                message = QString::fromUtf8(error.what());
            }
            QVERIFY2(message.startsWith("Impossible d'ouvrir le Presse-papiers : "),
                     qPrintable(message));
            QCOMPARE(line->text(), before);
            QCOMPARE(line->selectedText(), before.mid(2, 2));
        }
    }

    void comboCommands() {
        EditWindow w;
        EditWindow::focus(w.combo);
        w.combo->setEditText("hello world");
        // Four characters from position 3 of "hello world" are "lo w". Cutting them leaves
        // "helorld" with the caret at 3, where the selection began.
        w.combo->lineEdit()->setSelection(3, 4);
        EditCut(&w.window);
        QCOMPARE(EditWindow::clipboardText(), QString("lo w"));
        QCOMPARE(w.combo->currentText(), QString("helorld"));
        QCOMPARE(w.combo->lineEdit()->cursorPosition(), 3);
        QVERIFY(!w.combo->lineEdit()->hasSelectedText());

        w.combo->setEditText("abcd");
        w.combo->lineEdit()->setCursorPosition(2);
        EditWindow::setClipboardText("X\r\nY");
        EditPaste(&w.window); // as it comes: no line-break removal
        QCOMPARE(w.combo->currentText(), QString("abX\r\nYcd"));
        // The caret stops right behind the pasted text: 2 plus the 4 characters of "X\r\nY", line
        // break included.
        QCOMPARE(w.combo->lineEdit()->cursorPosition(), 6);

        w.combo->setEditText("abcd");
        w.combo->lineEdit()->setCursorPosition(2);
        EditWindow::setClipboardPicture();
        EditPaste(&w.window);
        QCOMPARE(w.combo->currentText(), QString("abcd"));

        // Copying without a selection empties the clipboard in a combo box, so "plein" must be
        // gone afterwards.
        EditWindow::setClipboardText("plein");
        EditCopy(&w.window); // nothing selected
        QCOMPARE(EditWindow::clipboardText(), QString());
        EditSelectAll(&w.window);
        QCOMPARE(w.combo->lineEdit()->selectedText(), QString("abcd"));

        // The list combo box is an edit control too, so a copy there also empties the clipboard,
        // unlike a button, which leaves it alone.
        EditWindow::focus(w.list);
        EditWindow::setClipboardText("plein");
        EditCopy(&w.window); // no edit part
        QCOMPARE(EditWindow::clipboardText(), QString());
    }

    void focusOnAButtonDoesNothing() {
        EditWindow w;
        w.single->setText("abcdef");
        // A selection in a field without the focus gives cut, copy and paste something to act on
        // if they picked the wrong target.
        w.single->selectAll();
        EditWindow::setClipboardText("presse");
        EditWindow::focus(w.button);
        for (auto command : {EditUndo, EditCut, EditCopy, EditPaste, EditSelectAll})
            command(&w.window);
        QCOMPARE(w.single->text(), QString("abcdef"));
        QCOMPARE(EditWindow::clipboardText(), QString("presse"));
    }

    void keepDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::newRow("mixed") << "+3 (0)1-2"
                               << "3012";
        QTest::newRow("none") << "abc"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        // U+FF12 is a digit to Unicode, but just 0 to 9 count here, so "1", the full-width 2 and
        // "3" give "13".
        QTest::newRow("full-width digit") << QString::fromUtf8("1\uFF12 3") << "13";
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661 7") << "7";
    }
    void keepDigits() {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QCOMPARE(KeepDigits(text), digits);
    }

    void pasteIntoTheChecksumRunsTheChangeCascade() {
        WindowFixture f;
        SampleFiles files;
        // Starts from a finished check that matches, so that the checks after the paste can show
        // that result being withdrawn.
        f.check(SampleFiles::kAbcMd5, files.abc);
        QVERIFY(f.widget("I_Match")->isVisible());
        EditWindow::focus(f.edit("E_Checksum"));
        // With the whole checksum selected the paste replaces it, giving "1 a2", which is no MD5
        // value.
        f.edit("E_Checksum")->selectAll();
        EditWindow::setClipboardText("1 a\r\n2");
        EditPaste(f.window.get());
        QCOMPARE(f.edit("E_Checksum")->text(), QString("1 a2"));
        QVERIFY(f.widget("L_NotHashMd5")->isVisible());
        QVERIFY(f.edit("E_FileHash")->text().isEmpty());
        QVERIFY(!f.widget("I_Match")->isVisible());
        QVERIFY(!f.speedButton("B_Copy")->isEnabled());
    }
};

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(EditCommandsTest)
#include "tst_edit_commands.moc"
