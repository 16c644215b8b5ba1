#pragma once

#include "behaviour/error_box.hpp"
#include "digest/list_opening.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace behaviour {

// What a long check shows: the file's name part, how far the reading is, its speed and the time
// left, ready to be drawn.
struct ProgressView {
    std::u16string title; // the progress window's: "Calcul de l'empreinte MD5"; empty: unchanged
    std::u16string fileName;
    int permille = 0;           // share read, 0 to 1000; -1: activity only (size unknown or grown)
    std::u16string percentText; // "25 %"; empty with activity only
    std::u16string speedText;   // "125,0 Mo/s"
    std::u16string remainingText; // "Temps restant : 6 s"; empty when unknown
};

// What the behaviour asks of the front-end beyond its controls. Called on the window's thread,
// except Post, which any thread may call.
class MainServices : public ErrorBox {
  public:
    virtual ~MainServices() = default;

    // The open-file dialog, modal: the chosen file's full path, nothing when cancelled.
    virtual std::optional<std::u16string> ChooseFile() = 0;
    // The open-file dialog of compute mode, modal: one file or several may be chosen, or the
    // folder it shows (main_texts::kChooseThisFolder). Their full paths; none when cancelled.
    virtual std::vector<std::u16string> ChooseFilesOrFolder() = 0;
    // Replaces the clipboard's content with the text. Raises an error with the user's message
    // when the clipboard cannot be opened.
    virtual void SetClipboardText(const std::u16string& text) = 0;
    // Runs the task later on the window's thread; never once the window is gone.
    virtual void Post(std::function<void()> task) = 0;

    // While a check runs the window takes no input of any kind that could change it (keys,
    // clicks, drops, pastes, assistive tools, the dialog): the one place that refuses it.
    virtual void RefuseInput(bool refused) = 0;
    // The progress window of a long check: shown at the first call, updated by the next ones.
    virtual void ShowProgress(const ProgressView& progress) = 0;
    virtual void HideProgress() = 0;

    // A checksum list whose entries are checked whole, in a window of its own.
    virtual void OpenListWindow(digest::ListToCheck list) = 0;
    // The same of a list too long to be read on the window's thread: the list window's check
    // reads it, streamed.
    virtual void OpenLongListWindow(const std::u16string& listPath) = 0;
    // The window that makes a checksum list of these files and folders.
    virtual void OpenCreationWindow(const std::vector<std::u16string>& paths) = 0;
    // Starts the import of the keys of a key file, over this window (KeyImport).
    virtual void ImportKeyFile(const std::u16string& path) = 0;
    // The verdict sentence, said at once by a screen reader.
    virtual void Announce(const std::u16string& text) = 0;
    // Closes the window, which ends the program.
    virtual void CloseWindow() = 0;
};

} // namespace behaviour
