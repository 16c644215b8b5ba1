#pragma once

class QPalette;
class QWidget;

// A palette of light text on a dark ground, as a dark desktop theme gives.
bool IsDarkPalette(const QPalette& palette);

// Under a dark palette, what the desktop's colours leave hard to see in the window's controls
// is moved just enough to be seen (3:1 on what it stands on): the fields' hints and the outline
// of the radio buttons' and check boxes' boxes, which the style draws from the window's colour.
// A light palette is left as it is. Run again whenever the application's palette changes.
void KeepControlsReadable(QWidget* window);
