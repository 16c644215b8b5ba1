#pragma once
#include "behaviour/list_view.hpp"
#include "behaviour/list_window.hpp"
#include "win32/key_import.hpp"
#include "win32/pictures.hpp"
#include "win32/secondary_window.hpp"

#include <functional>
// clang-format off
#include <windows.h>
#include <commctrl.h> // after windows.h, which it needs
// clang-format on

namespace win32 {

// The check of every file a checksum list names, in a window of its own owned by the main
// window: a report-view list of the entries and their results (owner-data, so that a long list
// costs nothing), the files being read, a bar, "Annuler"; at the end a summary, "Copier le
// rapport" and "Fermer". It draws what behaviour::ListWindow decides and reports what the user
// did.
class ListWindow final : public SecondaryWindow, private behaviour::ListView {
  public:
    // lockOwner: the owner refuses input while the list is checked, and takes it again.
    // closed: on the window's thread, once the window is gone; this object may then go.
    // keys: the import of keys and the trusted keys' window, which the program's owner of every
    // window keeps.
    ListWindow(HWND owner, KeyWindows& keys, std::function<void(bool)> lockOwner,
               std::function<void()> closed);
    ~ListWindow() override;

    void Check(digest::ListToCheck list, digest::ListCheckSettings settings);
    void CheckLongList(const std::u16string& listPath, digest::ListCheckSettings settings);

  private:
    void Create(HWND owner);
    LRESULT DrawResult(NMLVCUSTOMDRAW& draw);
    void CopySelectedRows();

    // SecondaryWindow
    void Layout() override;
    void Rescale() override;
    void Command(int id, int code) override;
    bool Escape() override;
    LRESULT Notify(NMHDR& header) override;
    void Tick() override;
    void Closing() override;
    std::optional<LRESULT> Other(UINT message, WPARAM wParam, LPARAM lParam) override;

    // behaviour::ListView
    void SetTicking(bool ticking) override;
    void LockOwner(bool locked) override;
    void ShowSignature(const std::u16string& text, behaviour::SignatureTone tone) override;
    void ShowKeyButtons(bool offerImport) override;
    void ImportKey() override;
    void OpenTrustedKeys() override;
    void Post(std::function<void()> task) override;
    void RowsReset() override;
    void RowsChanged(std::size_t first, std::size_t last) override;
    void SetProgress(int permille) override;
    void SetReading(const std::u16string& text) override;
    void ShowEnd(const std::u16string& summary, bool offerReport) override;
    bool HasFocus(behaviour::ListButton button) const override;
    void Focus(behaviour::ListButton button) override;
    HWND Button(behaviour::ListButton button) const;
    void SetClipboardText(const std::u16string& text) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;
    void Close() override;

    KeyWindows& keys_;
    std::function<void(bool)> lockOwner_;
    HWND signature_ = nullptr, importKey_ = nullptr, trustedKeys_ = nullptr, list_ = nullptr,
         reading_ = nullptr, bar_ = nullptr, summary_ = nullptr, copyReport_ = nullptr,
         close_ = nullptr, cancel_ = nullptr;
    bool signatureInvalid_ = false; // its line drawn in red
    Picture match_, mismatch_;
    HIMAGELIST rowHeight_ = nullptr; // empty: the rows' height alone
    bool locked_ = false;
    std::wstring cell_; // the text a row's cell last gave the list, alive until asked again
    // Last: gone first, its check with it, while the window's parts are still there.
    behaviour::ListWindow core_;
};

} // namespace win32
