#pragma once

class QString;
class QWidget;

// Has a screen reader say a text at once, wherever the focus is: a verdict, a summary.
// The text is shown to assistive tools as a notification of from's window (an object they
// present as soon as it appears); nothing is drawn and the focus does not move.
void Announce(QWidget* from, const QString& text);
