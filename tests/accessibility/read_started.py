#!/usr/bin/python3
"""Reads what the empreinte window holds right after it was started with a FILE argument.
Usage: read_started.py FILE_NAME CHECKSUM ENABLED [VERDICT_NAME]: the texts E_FileName and
E_Checksum must read, whether "Vérifier" is enabled ("yes" or "no"), and, when given, the name
that the green verdict must say once "Vérifier" is pressed. The program is closed at the end."""
import sys

from atspi_window import R, by_name, expect, finish, has, main_window, text_of, verdict_sentence, \
    wait_for

file_name, checksum, enabled = sys.argv[1], sys.argv[2], sys.argv[3] == "yes"
verdict_name = sys.argv[4] if len(sys.argv) > 4 else None

frame = main_window()
file_field = by_name(frame, R.ROLE_TEXT, "Fichier")
checksum_field = by_name(frame, R.ROLE_TEXT, "Entrez le checksum MD5 du fichier d'origine")
check = by_name(frame, R.ROLE_PUSH_BUTTON, "Vérifier")
close = by_name(frame, R.ROLE_PUSH_BUTTON, "Fermer")
expect(None not in (file_field, checksum_field, check, close), "the controls are found")
if None in (file_field, checksum_field, check, close):
    finish()

expect(text_of(file_field) == file_name, "file field reads %r" % text_of(file_field))
expect(text_of(checksum_field) == checksum, "checksum field reads %r" % text_of(checksum_field))
expect(has(check, R.STATE_ENABLED) == enabled,
       "the action button is " + ("enabled" if enabled else "disabled"))
if verdict_name is not None and has(check, R.STATE_ENABLED):
    check.queryAction().doAction(0)
    sentence = verdict_sentence(verdict_name)
    expect(wait_for(lambda: by_name(frame, R.ROLE_LABEL, sentence) is not None),
           "verdict read: " + sentence)
close.queryAction().doAction(0)
finish()
