#pragma once

#include <QClipboard>
#include <QString>

// The desktop clipboard as the edit commands see it: plain text only. The selection (what a
// middle click pastes on desktops that have one) is read the same way.
namespace edition::clipboard {

// The questions asked while a round lives share one time limit of 4 s, and the owner's
// formats are asked for once: a key's update of the menu and the paste it then runs wait no
// longer together than one paste. Rounds nest; the outermost one counts. Each call below that
// runs outside a round is a round of its own.
class Round {
  public:
    Round();
    ~Round();
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;

  private:
    bool outermost_;
};

// Whether the clipboard announces text: only its formats are asked for.
bool HoldsText(QClipboard::Mode mode = QClipboard::Clipboard);
// The clipboard's text, empty when it holds none. Its owner is asked for its formats once and
// for the text once. On X11 another program's selection is asked on a connection of our own,
// which the round's limit ends; elsewhere the platform waits its own time for each question.
// Text that another program announced and did not deliver raises ClipboardError
// (UEdition.hpp), before anything has been changed.
QString Text(QClipboard::Mode mode = QClipboard::Clipboard);
void SetText(const QString& text); // replaces the whole content, an empty text included

} // namespace edition::clipboard
