#pragma once
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace win32 {

// The system's classic open-file dialog, modal over its owner, every file listed, the last
// choice offered again.
class OpenDialog {
  public:
    // One file: its full path; nothing when cancelled.
    std::optional<std::wstring> ChooseFile(HWND owner);
    // Compute mode's: one file or several, or, with the button it adds ("Choisir ce dossier"),
    // the folder it shows. Their full paths; none when cancelled.
    std::vector<std::wstring> ChooseFilesOrFolder(HWND owner);

  private:
    std::wstring lastChosen_; // a file, or the folder chosen last
    bool lastWasFolder_ = false;
};

} // namespace win32
