#pragma once

class QSize;
class QWidget;

// Keeps a top-level window at one size. Where the platform takes the hint there is no
// maximize button; where a maximized or full-screen state comes all the same (a title bar
// drawn by the program itself on Wayland, a window manager that ignores the hint), the window
// is put back to normal at once. While such a state lasts the size limit is lifted: a Wayland
// compositor ends a program whose surface does not fill the maximized state it was given.
void KeepFixedSize(QWidget* window, const QSize& size);
