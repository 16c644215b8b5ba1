#pragma once

class QSize;
class QWidget;

// Keeps a top-level window at one size. Where the platform takes the hint there is no
// maximize button; where a maximized or full-screen state comes all the same (a title bar
// drawn by the program itself, a window manager that ignores the hint, a compositor's own
// keys), the window is put back to normal at once. Meanwhile it takes the size it is given,
// its content unchanged at the top left and the rest in the window's colour: a Wayland
// compositor ends a program whose surface does not fill the maximized state it was given.
// On Wayland the window has therefore no maximum size at all (the compositor's state is
// applied before the program hears of it), and a size the user drags it to is undone.
void KeepFixedSize(QWidget* window, const QSize& size);
