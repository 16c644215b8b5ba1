#pragma once
#include "behaviour/trusted_keys_view.hpp"
#include "behaviour/trusted_keys_window.hpp"
#include "win32/key_import.hpp"
#include "win32/secondary_window.hpp"

#include <functional>
// clang-format off
#include <windows.h>
#include <commctrl.h> // after windows.h, which it needs
// clang-format on

namespace win32 {

// The small window of the keys the user trusts, owned by the window it was opened from: a
// report-view list of the kept keys, each by its name and whole fingerprint, "Importer une
// clé…", "Retirer la clé", "Fermer", and the line on the distributions' keyrings where there are
// any. It draws what behaviour::TrustedKeysWindow decides and reports what the user did.
class TrustedKeysWindow final : public SecondaryWindow, private behaviour::TrustedKeysView {
  public:
    // closed: on the window's thread, once the window is gone; this object may then go.
    TrustedKeysWindow(HWND owner, KeyWindows& windows, std::function<void()> closed);
    ~TrustedKeysWindow() override;

  private:
    void Create(HWND owner);

    // SecondaryWindow
    void Layout() override;
    void Command(int id, int code) override;
    bool Escape() override;
    LRESULT Notify(NMHDR& header) override;

    // behaviour::TrustedKeysView
    void Post(std::function<void()> task) override;
    void ShowKeys(const std::u16string& caption, const std::vector<std::u16string>& rows,
                  std::optional<std::size_t> selected) override;
    std::optional<std::size_t> SelectedRow() const override;
    void SetRemoveEnabled(bool enabled) override;
    void ShowSystemKeyrings(const std::u16string& text) override;
    void ImportKey() override;
    void Close() override;
    void Ask(const std::u16string& title, const std::u16string& text,
             std::function<void(bool)> answered) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;

    KeyWindows& windows_;
    HWND caption_ = nullptr, list_ = nullptr, keyrings_ = nullptr, import_ = nullptr,
         remove_ = nullptr, close_ = nullptr;
    bool showing_ = false; // the rows are being replaced: their selection is not the user's
    // Last: gone first, its work with it, while the window's parts are still there.
    behaviour::TrustedKeysWindow core_;
};

} // namespace win32
