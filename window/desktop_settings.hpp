#pragma once

class QApplication;

// What the program sets on the application before its window exists: name, version, icon,
// and tooltips that come after 500 ms of rest.
void ApplyDesktopSettings(QApplication& application);

// The program stores nothing: settings that Qt keeps for itself (the open-file dialog's folders
// and history) are kept from the disk from now on. Calling it again does nothing.
void KeepSettingsOffDisk();
