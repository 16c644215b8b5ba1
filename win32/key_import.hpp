#pragma once

#include "behaviour/key_import.hpp"

#include <functional>
#include <optional>
#include <string>
#include <windows.h>

namespace win32 {

// What the program's windows ask, about keys, of the one that owns them all (WindowAdapter).
class KeyWindows {
  public:
    virtual ~KeyWindows() = default;
    // The import of a key file over a window: the file given, or one chosen in the dialog.
    virtual void ImportKey(HWND over, const std::optional<std::u16string>& path) = 0;
    // The trusted keys' window, over that window, or the one shown brought to the front.
    virtual void OpenTrustedKeys(HWND over) = 0;
    // Runs the task later on the windows' thread; any thread may call it.
    virtual void Post(std::function<void()> task) = 0;
};

// The import of a key file over a native window (behaviour::KeyImport): the classic open-file
// dialog, the question box and the error box, modal to that window. When the window has gone
// meanwhile, the import ends without a word.
class KeyImportRun final : private behaviour::KeyImportView {
  public:
    // finished: on the windows' thread, once the import is over; this object may go after it.
    KeyImportRun(HWND over, KeyWindows& windows, std::function<void()> finished);
    void Start(const std::optional<std::u16string>& path);
    bool over() const { return over_; }

  private:
    // behaviour::KeyImportView
    void Post(std::function<void()> task) override;
    std::optional<std::u16string> ChooseKeyFile() override;
    void Ask(const std::u16string& title, const std::u16string& text,
             std::function<void(bool)> answered) override;
    void Finished() override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;

    HWND window_;
    KeyWindows& windows_;
    std::function<void()> finished_;
    bool over_ = false;
    behaviour::KeyImport core_; // last: it goes first
};

} // namespace win32
