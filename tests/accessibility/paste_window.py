#!/usr/bin/python3
"""An assistive tool's paste into the checksum field, over AT-SPI, with the clipboard owned by
another program: one that answers, one that announces text and never delivers it, and one that
answers nothing at all. The paste is cleaned as the edit commands' paste is, its call returns
within the bound whatever the owner does, the field is unchanged when nothing was delivered,
and a text that could not be had is said in the error box.
Usage: paste_window.py SELECTION_OWNER_PROGRAM"""
import subprocess
import sys
import time

import pyatspi
from atspi_window import R, by_name, expect, finish, has, main_window, pump_until, text_of, walk

owner_program = sys.argv[1]
ABC = "900150983cd24fb0d6963f7d28e17f72"
BOUND = 5.0  # seconds, from the paste to the window answering again
UNDELIVERED = "Impossible d'ouvrir le Presse-papiers : le texte annoncé n'a pas été fourni."

# A call waits for its answer however long it takes, so that the time is measured, not cut.
pyatspi.setTimeout(30000, 30000)

frame = main_window()
app = frame.parent
checksum = by_name(frame, R.ROLE_TEXT, "Entrez le checksum MD5 du fichier d'origine")
expect(checksum is not None, "checksum field found by its name")
if checksum is None:
    finish()


def owned_clipboard(mode, text=ABC + "\r\n"):
    owner = subprocess.Popen([owner_program, "clipboard", mode, text], stdout=subprocess.PIPE,
                             text=True)
    expect(owner.stdout.readline().strip() == "ready", "a program owns the clipboard: " + mode)
    return owner


def timed_paste(position):
    started = time.monotonic()
    pasted = checksum.queryEditableText().pasteText(position)
    return pasted, time.monotonic() - started


def error_box():
    """The error box's text and OK button, when one is shown."""
    for window in app:
        if window is None or window.getRole() not in (R.ROLE_ALERT, R.ROLE_DIALOG) or \
                not has(window, R.STATE_SHOWING):
            continue
        label = next((n for n in walk(window) if n.getRole() == R.ROLE_LABEL and n.name), None)
        button = by_name(window, R.ROLE_PUSH_BUTTON, "OK")
        return (label.name if label else None), button
    return None, None


def wait_for_box(seconds=5):
    pump_until(lambda: error_box()[1] is not None, seconds)
    return error_box()


# An owner that answers: the checksum as copied from a terminal, its line end left out.
owner = owned_clipboard("answers")
pasted, took = timed_paste(0)
expect(pasted, "the paste says it pasted")
expect(text_of(checksum) == ABC, "the field reads the 32 digits without CR LF: %r"
       % text_of(checksum))
owner.kill()
owner.wait()

# The other edits reach the field as before; the program's own copy is pasted back.
edit = checksum.queryEditableText()
edit.copyText(0, 8)
edit.deleteText(0, 8)
expect(text_of(checksum) == ABC[8:], "deleted: %r" % text_of(checksum))
# The copy reaches the display's clipboard a moment later: until then a paste finds nothing to
# paste and leaves the field as it is, so it is simply asked again.
expect(pump_until(lambda: edit.pasteText(0) and text_of(checksum) == ABC),
       "copied and pasted back: %r" % text_of(checksum))
edit.cutText(24, 32)
expect(text_of(checksum) == ABC[:24], "cut: %r" % text_of(checksum))
edit.insertText(24, ABC[24:] + "\r\n", 10)
expect(text_of(checksum) == ABC, "inserted, the line end left out: %r" % text_of(checksum))

# Text announced and never delivered: the field as it was, the reason said in the box.
owner = owned_clipboard("formats-only")
pasted, took = timed_paste(5)
expect(took < BOUND, "the paste of undelivered text returns in %.2f s" % took)
expect(not pasted, "the paste says it pasted nothing")
expect(text_of(checksum) == ABC, "the field is unchanged: %r" % text_of(checksum))
text, button = wait_for_box()
expect(text == UNDELIVERED, "the error box says: %r" % text)
if button is not None:
    button.queryAction().doAction(0)
expect(pump_until(lambda: error_box()[1] is None), "the box is closed by its button")
owner.kill()
owner.wait()

# An owner that answers nothing: the field as it was, and the window answers again at once.
owner = owned_clipboard("silent")
pasted, took = timed_paste(5)
expect(took < BOUND, "the paste with a silent owner returns in %.2f s" % took)
started = time.monotonic()
expect(text_of(checksum) == ABC, "the field is unchanged: %r" % text_of(checksum))
answered = time.monotonic() - started
expect(answered < 1.0, "the window answers again (%.2f s)" % answered)
# Nothing was announced, so there is nothing to say, as for the other ways of pasting.
text, button = wait_for_box(1)
expect(button is None, "no error box: %r" % text)
if button is not None:
    button.queryAction().doAction(0)
owner.kill()
owner.wait()

close = by_name(frame, R.ROLE_PUSH_BUTTON, "Fermer")
close.queryAction().doAction(0)
finish()
