#pragma once
#include "behaviour/main_controls.hpp"
#include "behaviour/main_services.hpp"
#include "behaviour/main_window.hpp"
#include "win32/key_import.hpp"
#include "win32/list_creation_window.hpp"
#include "win32/list_window.hpp"
#include "win32/main_window.hpp"
#include "win32/open_dialog.hpp"
#include "win32/posted_tasks.hpp"
#include "win32/progress_window.hpp"
#include "win32/trusted_keys_window.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace win32 {

// Binds the native window to the behaviour: the controls read and written, the services, and
// what the user did told to the behaviour's entry points. The edit commands act here on the
// focused field with the behaviour's text algorithms and availability rules.
class WindowAdapter final : public behaviour::MainControls,
                            public behaviour::MainServices,
                            public WindowEvents,
                            public KeyWindows {
  public:
    explicit WindowAdapter(MainWindow& window);
    ~WindowAdapter() override;
    void Bind(behaviour::MainWindow& core) { core_ = &core; }

    // behaviour::MainControls
    std::u16string Text(behaviour::Control control) const override;
    void SetText(behaviour::Control control, const std::u16string& text) override;
    bool Checked(behaviour::Control control) const override;
    void SetChecked(behaviour::Control control, bool checked) override;
    bool Enabled(behaviour::Control control) const override;
    void SetEnabled(behaviour::Control control, bool enabled) override;
    bool Visible(behaviour::Control control) const override;
    void SetVisible(behaviour::Control control, bool visible) override;
    std::u16string ToolTip(behaviour::Control control) const override;
    void SetToolTip(behaviour::Control control, const std::u16string& text) override;

    // behaviour::MainServices
    std::optional<std::u16string> ChooseFile() override;
    std::vector<std::u16string> ChooseFilesOrFolder() override;
    void SetClipboardText(const std::u16string& text) override;
    void Post(std::function<void()> task) override;
    void RefuseInput(bool refused) override { refused_ = refused; }
    void ShowProgress(const behaviour::ProgressView& progress) override;
    void HideProgress() override;
    void OpenListWindow(digest::ListToCheck list) override;
    void OpenLongListWindow(const std::u16string& listPath) override;
    void OpenCreationWindow(const std::vector<std::u16string>& paths) override;
    void ImportKeyFile(const std::u16string& path) override;
    void Announce(const std::u16string& text) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;
    void CloseWindow() override;

    // WindowEvents
    void Shown() override;
    void Clicked(ControlId id) override;
    void TextChanged(ControlId id) override;
    void ContextMenu(ControlId id, POINT at) override;
    bool Shortcut(UINT key, bool control, bool shift) override;
    bool PasteMessage(ControlId id) override;
    bool OutsideText(ControlId id, const std::wstring& text) override;
    // A check runs, in this window or in a list window.
    bool Busy() const override { return refused_ || listsChecking_ > 0; }
    void FilesDropped(HDROP drop) override;
    void Closing() override;
    void RunPosted() override;

    // KeyWindows; Post is the services' own.
    void ImportKey(HWND over, const std::optional<std::u16string>& path) override;
    void OpenTrustedKeys(HWND over) override;

    // The dialog keys of a message for a list window, a creation window or the trusted keys'
    // window; whether one used it.
    bool ListDialogMessage(MSG& message);
    // The keys of a message for the progress window (the table's Escape cancels); whether it
    // used it.
    bool ProgressDialogMessage(MSG& message);

  private:
    enum Action { Undo, Cut, Copy, Paste, SelectAll, ActionCount };
    std::optional<ControlId> FocusedField() const;
    void UpdateEditActions();
    void Execute(Action action);
    void PasteText(ControlId field, const std::u16string& text);
    ListWindow& NewListWindow();

    MainWindow& window_;
    behaviour::MainWindow* core_ = nullptr;
    bool refused_ = false;
    std::array<bool, ActionCount> enabled_{true, true, true, true, true};
    OpenDialog openDialog_;
    ProgressWindow progress_;
    PostedTasks tasks_;
    int listsChecking_ = 0; // before the windows, which tell it as they go
    std::vector<std::unique_ptr<ListWindow>> lists_;
    std::vector<std::unique_ptr<ListCreationWindow>> creations_;
    std::vector<std::unique_ptr<KeyImportRun>> imports_;
    std::unique_ptr<TrustedKeysWindow> trustedKeys_;
};

} // namespace win32
