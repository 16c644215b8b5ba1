#pragma once

class QApplication;

// What the program sets on the application before its window exists: name, version, icon,
// and tooltips that come after 500 ms of rest.
void ApplyDesktopSettings(QApplication& application);
