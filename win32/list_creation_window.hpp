#pragma once
#include "behaviour/list_creation_view.hpp"
#include "behaviour/list_creation_window.hpp"
#include "win32/secondary_window.hpp"

#include <functional>
#include <string>
#include <vector>
// clang-format off
#include <windows.h>
#include <commctrl.h> // after windows.h, which it needs
// clang-format on

namespace win32 {

// The making of a checksum list of files and folders, in a window of its own owned by the main
// window: the settings and "Créer", then a report-view list of the files and their states
// (owner-data: a folder of many files costs nothing), the bar, the rate, the time left and
// "Annuler"; at the end the summary, "Enregistrer", "Copier" and "Fermer". It draws what
// behaviour::ListCreationWindow decides and reports what the user did.
class ListCreationWindow final : public SecondaryWindow, private behaviour::ListCreationView {
  public:
    // closed: on the window's thread, once the window is gone; this object may then go.
    ListCreationWindow(HWND owner, std::vector<std::u16string> given, unsigned cores,
                       std::function<void()> closed);
    // Closing it lets a running creation go: it writes nothing.
    ~ListCreationWindow() override;

  private:
    void Create(HWND owner);
    void ChooseFolder();
    void Ask();
    std::u16string FieldText(HWND field) const;

    // SecondaryWindow
    void Layout() override;
    void Rescale() override;
    void Command(int id, int code) override;
    bool EnterIn(HWND control) override;
    bool Escape() override;
    LRESULT Notify(NMHDR& header) override;
    void Tick() override;
    void Closing() override;
    std::optional<LRESULT> Other(UINT message, WPARAM wParam, LPARAM lParam) override;

    // behaviour::ListCreationView
    void SetTicking(bool ticking) override;
    void ShowSettings(const behaviour::CreationSettingsShown& settings) override;
    void SetListName(const std::u16string& name) override;
    void LockSettings(bool locked) override;
    void RowsReset() override;
    void RowsChanged(std::size_t first, std::size_t last) override;
    void SetProgress(int permille) override;
    void SetRate(const std::u16string& rate) override;
    void SetTimeLeft(const std::u16string& timeLeft) override;
    void ShowEnd(const std::u16string& summary, bool offerSave) override;
    void AskToConfirm(const std::u16string& question, const std::u16string& confirmLabel) override;
    void ShowSaved(const std::u16string& text) override;
    void SetClipboardText(const std::u16string& text) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;
    void Close() override;

    HWND algorithmLabel_ = nullptr, algorithm_ = nullptr, formLabel_ = nullptr, form_ = nullptr,
         nameLabel_ = nullptr, listName_ = nullptr, folderLabel_ = nullptr, listFolder_ = nullptr,
         chooseFolder_ = nullptr, includeHidden_ = nullptr, start_ = nullptr, list_ = nullptr,
         bar_ = nullptr, rate_ = nullptr, timeLeft_ = nullptr, summary_ = nullptr, saved_ = nullptr,
         save_ = nullptr, copy_ = nullptr, close_ = nullptr, cancel_ = nullptr;
    // While the behaviour writes a field: what the field then signals is not the user's.
    int writing_ = 0;
    // The question waiting to be shown, once the click that asked it is over.
    std::u16string question_, confirmLabel_;
    // The settings the behaviour shows as it is made, before the window's parts are.
    behaviour::CreationSettingsShown firstSettings_;
    bool made_ = false;
    std::wstring cell_; // the text a row's cell last gave the list, alive until asked again
    // Last: gone first, its creation with it, while the window's parts are still there.
    behaviour::ListCreationWindow core_;
};

} // namespace win32
