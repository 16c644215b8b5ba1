#pragma once

#include <QClipboard>
#include <QString>

// The desktop clipboard as the edit commands see it: plain text only. The selection (what a
// middle click pastes on desktops that have one) is read the same way.
namespace edition::clipboard {

// Whether the clipboard announces text. Only its formats are asked for, once: a clipboard owner
// that does not answer makes each question wait as long as the platform allows.
bool HoldsText(QClipboard::Mode mode = QClipboard::Clipboard);
// The clipboard's text, empty when it holds none. Its owner is asked for its formats once and
// for the text once, whatever it answers, so that a paste waits at most as long as one question
// does. Text that another program announced and did not deliver raises ClipboardError
// (UEdition.hpp), before anything has been changed.
QString Text(QClipboard::Mode mode = QClipboard::Clipboard);
void SetText(const QString& text); // replaces the whole content, an empty text included

} // namespace edition::clipboard
