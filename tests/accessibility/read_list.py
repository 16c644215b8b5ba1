#!/usr/bin/python3
"""Reads the list window of empreinte started with a checksum list that names two files:
abc.txt, which matches, and vide.bin, which does not. Each cell of the table, the summary, and
the button that takes the focus at the end with the summary as its description. Both windows
are closed at the end. Usage: read_list.py"""
from atspi_window import R, by_name, expect, finish, find_application, has, wait_for

TITLE = "Vérification d'une liste de checksums"
SUMMARY = "Correspondent : 1 · Ne correspondent pas : 1 · Absents : 0 · Illisibles : 0"

app = find_application("empreinte")
expect(app is not None, "the program is on the accessibility bus")
if app is None:
    finish()


def frame_named(name):
    for frame in app:
        if frame is not None and frame.name == name:
            return frame
    return None


expect(wait_for(lambda: frame_named(TITLE) is not None), "the list window is on the bus")
window = frame_named(TITLE)
if window is None:
    finish()
expect(wait_for(lambda: by_name(window, R.ROLE_LABEL, SUMMARY) is not None),
       "the summary is read: " + SUMMARY)
table = by_name(window, R.ROLE_TABLE, "Fichiers de la liste")
expect(table is not None, "the table is found")
if table is not None:
    cells = table.queryTable()
    read = [[cells.getAccessibleAt(row, column).name for column in range(2)]
            for row in range(cells.nRows)]
    expect(read == [["abc.txt", "Correspond"], ["vide.bin", "Ne correspond pas"]],
           "the cells read %r" % read)
report = by_name(window, R.ROLE_PUSH_BUTTON, "Copier le rapport")
expect(has(report, R.STATE_FOCUSED), "the report's button has the focus")
expect(report is not None and report.description == SUMMARY,
       "the focused button's description is the summary")

close_list = by_name(window, R.ROLE_PUSH_BUTTON, "Fermer")
if close_list is not None:
    close_list.queryAction().doAction(0)
expect(wait_for(lambda: frame_named(TITLE) is None), "the list window closes")
main = frame_named("empreinte") or app[0]
close = by_name(main, R.ROLE_PUSH_BUTTON, "Fermer")
if close is not None:
    close.queryAction().doAction(0)
finish()
