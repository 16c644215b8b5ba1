#pragma once

class QAccessibleInterface;
class QLineEdit;
class QWidget;

// What the accessibility interface (a screen reader, a testing tool) may do with a window's
// single-line fields and buttons: what Qt's own interfaces offer, except that nothing is changed
// while the window takes no input (InputLock), and that a read-only or disabled field takes no
// edit, as from the keyboard (Qt's own interface edits them all the same).
namespace accessible_controls {

// Serves the window's controls from now on; call it before they are created.
void Serve(QWidget* window);

// The line edit behind one of the served fields' interfaces; none for any other interface.
QLineEdit* ServedField(QAccessibleInterface* control);

} // namespace accessible_controls
