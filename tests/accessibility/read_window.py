#!/usr/bin/python3
"""Reads the running empreinte window as a screen reader would, over AT-SPI, and drives one
check: names and states of the controls, then a verdict after typing a checksum and a file.
Usage: read_window.py SAMPLE_FILE SAMPLE_MD5. Exit code 0 when everything reads as expected."""
import sys
import time

import pyatspi

sample, sample_md5 = sys.argv[1], sys.argv[2]
failures = []
checks = 0


def expect(condition, what):
    global checks
    checks += 1
    print(("ok      " if condition else "FAILED  ") + what)
    if not condition:
        failures.append(what)


def find_application(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def by_name(root, role, name):
    for node in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def has(node, state):
    return node is not None and node.getState().contains(state)


def wait_for(predicate, seconds=5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return False


app = find_application("empreinte")
expect(app is not None, "the program is on the accessibility bus")
if app is None:
    sys.exit(1)
frame = app[0]
expect(frame.name == "Calcul ou contrôle d'un Checksum MD5", "window title: " + frame.name)

R = pyatspi
checksum = by_name(frame, R.ROLE_TEXT, "Entrez le checksum MD5 du fichier d'origine")
file_name = by_name(frame, R.ROLE_TEXT, "Fichier")
digest = by_name(frame, R.ROLE_TEXT, "Empreinte MD5 du fichier")
check = by_name(frame, R.ROLE_PUSH_BUTTON, "Vérifier")
close = by_name(frame, R.ROLE_PUSH_BUTTON, "Fermer")
verify_mode = by_name(frame, R.ROLE_RADIO_BUTTON, "Vérifier une empreinte")
for node, what in [(checksum, "checksum field"), (file_name, "file field"),
                   (digest, "digest field"), (check, "action button"), (close, "close button"),
                   (verify_mode, "verify mode button"),
                   (by_name(frame, R.ROLE_RADIO_BUTTON, "Calculer une empreinte"), "compute mode button"),
                   (by_name(frame, R.ROLE_CHECK_BOX, "Afficher l'empreinte MD5 en majuscule"), "case box"),
                   (by_name(frame, R.ROLE_PUSH_BUTTON, "Ouvre la boite de dialogue de sélection de fichier"), "open button"),
                   (by_name(frame, R.ROLE_PUSH_BUTTON, "Copie la signature md5 dans le presse-papiers"), "copy button")]:
    expect(node is not None, what + " found by its name")
if failures:
    sys.exit(1)

expect(has(verify_mode, R.STATE_CHECKED), "verify mode is selected")
expect(not has(check, R.STATE_ENABLED), "the action button starts disabled")
expect(has(checksum, R.STATE_EDITABLE) and not has(checksum, R.STATE_READ_ONLY),
       "the checksum field can be typed in")
expect(has(digest, R.STATE_READ_ONLY), "the digest field is read-only")

checksum.queryEditableText().setTextContents(sample_md5.upper())
file_name.queryEditableText().setTextContents(sample)
expect(wait_for(lambda: has(check, R.STATE_ENABLED)), "the action button is enabled")
check.queryAction().doAction(0)

sentence = "L'empreinte du fichier %s, correspond bien au CheckSum entré." % sample.rsplit("/", 1)[-1]
expect(wait_for(lambda: by_name(frame, R.ROLE_LABEL, sentence) is not None), "verdict read: " + sentence)
tick = by_name(frame, R.ROLE_IMAGE, "Le fichier correspond au checksum") or \
    next((n for n in walk(frame) if n.name == "Le fichier correspond au checksum"), None)
expect(has(tick, R.STATE_SHOWING), "the green tick is said to be showing")
cross = next((n for n in walk(frame) if n.name == "Le fichier ne correspond pas au checksum"), None)
expect(not has(cross, R.STATE_SHOWING), "the red cross is not")
text = digest.queryText()
expect(text.getText(0, -1) == sample_md5, "the digest field reads the digest")
editable = digest.queryEditableText()
editable.cutText(0, 8)
editable.deleteText(0, 8)
editable.setTextContents("")
expect(text.getText(0, -1) == sample_md5, "the read-only digest takes no cut, deletion or new text")

close.queryAction().doAction(0)
print("%d passed, %d failed" % (checks - len(failures), len(failures)))
sys.exit(1 if failures else 0)
