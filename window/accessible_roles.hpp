#pragma once

// What assistive tools are told the main window's pieces are: the window a frame, each
// picture an image (Qt's own answer for a plain widget is a filler). Call it before the
// window is created; calling it again does nothing.
void ServeAccessibleRoles();
