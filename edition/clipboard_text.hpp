#pragma once

#include <QString>

// The desktop clipboard as the edit commands see it: plain text only.
namespace edition::clipboard {

// Whether the clipboard announces text. Only its formats are asked for, once: a clipboard owner
// that does not answer makes each question wait as long as the platform allows.
bool HoldsText();
// The clipboard's text, empty when it holds none. Text that another program announced and did
// not deliver raises ClipboardError (UEdition.hpp), before anything has been changed.
QString Text();
void SetText(const QString& text); // replaces the whole content, an empty text included

} // namespace edition::clipboard
