#!/usr/bin/python3
"""Listens to the running empreinte window as a screen reader does and drives a check twice
(a match, then a mismatch): each verdict must appear as a notification, the events a screen
reader speaks, while the focus stays where it was. Also reads what the window and its
pictures are said to be. Usage: hear_verdict.py SAMPLE_FILE SAMPLE_MD5."""
import sys

from atspi_window import R, by_name, expect, failures, finish, has, listen_to_showing, \
    main_window, pump_until, walk

sample, sample_md5 = sys.argv[1], sys.argv[2]
heard = listen_to_showing()
focused = []


def on_focus(event):
    if event.detail1 == 1:
        focused.append(event.source.name)


R.Registry.registerEventListener(on_focus, "object:state-changed:focused")

frame = main_window()
expect(frame.getRole() == R.ROLE_FRAME, "the window is a frame: " + frame.getRoleName())
for name in ["Bandeau", "Le fichier correspond au checksum",
             "Le fichier ne correspond pas au checksum", "Le checksum n'est pas valide"]:
    node = next((n for n in walk(frame) if n.name == name), None)
    expect(node is not None and node.getRole() == R.ROLE_IMAGE,
           "the picture \"%s\" is an image: %s" % (name, node.getRoleName() if node else "none"))

checksum = by_name(frame, R.ROLE_TEXT, "Entrez le checksum MD5 du fichier d'origine")
file_name = by_name(frame, R.ROLE_TEXT, "Fichier")
check = by_name(frame, R.ROLE_PUSH_BUTTON, "Vérifier")
verify_mode = by_name(frame, R.ROLE_RADIO_BUTTON, "Vérifier une empreinte")
if None in (checksum, file_name, check, verify_mode):
    expect(False, "the controls are found")
    finish()
# The program learns that someone listens a moment after the listener is registered.
pump_until(lambda: False, 1)

name = sample.rsplit("/", 1)[-1]
said = {
    "L'empreinte du fichier %s, correspond bien au CheckSum entré." % name: sample_md5,
    "L'empreinte du fichier %s, ne correspond pas au CheckSum entré !" % name: "0" * 32,
}
file_name.queryEditableText().setTextContents(sample)
for sentence, typed in said.items():
    checksum.queryEditableText().setTextContents(typed)
    pump_until(lambda: has(check, R.STATE_ENABLED))
    del heard[:]
    del focused[:]
    check.queryAction().doAction(0)
    expect(pump_until(lambda: (R.ROLE_NOTIFICATION, sentence) in heard),
           "a notification appears saying: " + sentence)
    expect(not any(role == R.ROLE_NOTIFICATION and text != sentence for role, text in heard),
           "and nothing else is notified: %r" % heard)
    expect(not focused, "the focus does not move: %r" % focused)

by_name(frame, R.ROLE_PUSH_BUTTON, "Fermer").queryAction().doAction(0)
finish()
