#pragma once

#include <QString>

// The desktop clipboard as the edit commands see it: plain text only.
namespace edition::clipboard {

bool HoldsText();                  // asks without taking anything from it
QString Text();                    // empty when it holds no text
void SetText(const QString& text); // replaces the whole content, an empty text included

} // namespace edition::clipboard
