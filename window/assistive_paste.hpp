#pragma once

class QLineEdit;

// An assistive tool's paste (AT-SPI's PasteText) into a field of a window that
// accessible_controls serves goes through the edit commands' cleaned paste, with its bound on
// the wait for the clipboard's owner. The desktop's accessibility bridge would read the
// clipboard itself, asking its owner up to three times, and then insert the text.
namespace assistive_paste {

// From the moment accessibility is on, the tool's paste calls come here; every other call goes
// to the bridge as before. Nothing changes while the bridge has no connection of its own.
void Install();

// The tool's paste at a position of the text: the caret there, no selection, then the cleaned
// paste. False when the field takes no edit now (disabled, read-only, window locked) or the
// clipboard's text could not be had; that error is shown once the caller has its answer, so that
// no modal box holds the tool's call.
bool PasteAt(QLineEdit* field, int position);

} // namespace assistive_paste
