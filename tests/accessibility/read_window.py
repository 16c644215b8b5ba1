#!/usr/bin/python3
"""Reads the running empreinte window as a screen reader would, over AT-SPI, and drives one
check: names and states of the controls, then a verdict after typing a checksum and a file.
Usage: read_window.py SAMPLE_FILE SAMPLE_MD5. Exit code 0 when everything reads as expected."""
import sys

from atspi_window import R, by_name, expect, failures, finish, has, main_window, text_of, \
    verdict_sentence, wait_for, walk

sample, sample_md5 = sys.argv[1], sys.argv[2]

frame = main_window()
expect(frame.name == "Calcul ou contrôle d'un Checksum MD5", "window title: " + frame.name)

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

sentence = verdict_sentence(sample.rsplit("/", 1)[-1])
expect(wait_for(lambda: by_name(frame, R.ROLE_LABEL, sentence) is not None), "verdict read: " + sentence)
tick = by_name(frame, R.ROLE_IMAGE, "Le fichier correspond au checksum") or \
    next((n for n in walk(frame) if n.name == "Le fichier correspond au checksum"), None)
expect(has(tick, R.STATE_SHOWING), "the green tick is said to be showing")
cross = next((n for n in walk(frame) if n.name == "Le fichier ne correspond pas au checksum"), None)
expect(not has(cross, R.STATE_SHOWING), "the red cross is not")
expect(text_of(digest) == sample_md5, "the digest field reads the digest")
editable = digest.queryEditableText()
editable.cutText(0, 8)
editable.deleteText(0, 8)
editable.setTextContents("")
expect(text_of(digest) == sample_md5, "the read-only digest takes no cut, deletion or new text")

close.queryAction().doAction(0)
finish()
