#pragma once

class QPushButton;

// Return or Enter on the focused button presses it, as Space does. The button does not become a
// default button: Enter anywhere else in its window, in a text field say, still presses nothing.
void PressOnEnter(QPushButton* button);
