#!/usr/bin/python3
"""Reads the list window of empreinte started with a checksum list that names two files:
abc.txt, which matches, and grand.bin, too large to be read before "Annuler" is pressed over
the accessibility bus. Each cell of the table, before and after; the summary, heard as a
notification when it appears. Both windows are closed at the end. Usage: read_list.py"""
from atspi_window import R, by_name, expect, finish, find_application, listen_to_showing, \
    pump_until

TITLE = "Vérification d'une liste de checksums"
SUMMARY = "Correspondent : 1 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 0 · " \
    "Annulés : 1"
heard = listen_to_showing()

app = find_application("empreinte")
expect(app is not None, "the program is on the accessibility bus")
if app is None:
    finish()


def frame_named(name):
    for frame in app:
        if frame is not None and frame.name == name:
            return frame
    return None


def cells(table):
    grid = table.queryTable()
    return [[grid.getAccessibleAt(row, column).name for column in range(2)]
            for row in range(grid.nRows)]


expect(pump_until(lambda: frame_named(TITLE) is not None, 10), "the list window is on the bus")
window = frame_named(TITLE)
if window is None:
    finish()
table = by_name(window, R.ROLE_TABLE, "Fichiers de la liste")
expect(table is not None, "the table is found")
if table is None:
    finish()
reading = [["abc.txt", "Correspond"], ["grand.bin", "En cours"]]
expect(pump_until(lambda: cells(table) == reading, 10),
       "the cells read %r" % cells(table))
# The program learns that someone listens a moment after the listener is registered.
pump_until(lambda: False, 1)
del heard[:]
cancel = by_name(window, R.ROLE_PUSH_BUTTON, "Annuler")
expect(cancel is not None, "\"Annuler\" is found")
if cancel is not None:
    cancel.queryAction().doAction(0)
expect(pump_until(lambda: by_name(window, R.ROLE_LABEL, SUMMARY) is not None, 10),
       "the summary is read: " + SUMMARY)
expect(cells(table) == [["abc.txt", "Correspond"], ["grand.bin", "Annulé"]],
       "the cells read %r" % cells(table))
expect(pump_until(lambda: (R.ROLE_NOTIFICATION, SUMMARY) in heard),
       "a notification appears saying the summary: %r" % heard)

close_list = by_name(window, R.ROLE_PUSH_BUTTON, "Fermer")
if close_list is not None:
    close_list.queryAction().doAction(0)
expect(pump_until(lambda: frame_named(TITLE) is None), "the list window closes")
main = app[0]
close = by_name(main, R.ROLE_PUSH_BUTTON, "Fermer")
if close is not None:
    close.queryAction().doAction(0)
finish()
