#pragma once

#include "behaviour/trusted_keys_view.hpp"
#include "behaviour/trusted_keys_window.hpp"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// The small window of the keys the user trusts, one for the program: the kept keys, each by its
// name and whole fingerprint, "Importer une clé…", "Retirer la clé" for the selected one, and a
// line on the distributions' keyrings. The rules are the core's (behaviour::TrustedKeysWindow);
// this window draws them.
class TrustedKeysWindow : public QWidget, private behaviour::TrustedKeysView {
    Q_OBJECT

  public:
    // Shows the window over `owner`, or brings the one already shown to the front.
    static TrustedKeysWindow* Show(QWidget* owner);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    explicit TrustedKeysWindow(QWidget* owner);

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

    QLabel* caption_;
    QListWidget* keys_;
    QLabel* keyrings_;
    QPushButton* import_;
    QPushButton* remove_;
    QPushButton* close_;
    bool showing_ = false; // the rows are being replaced: their selection is not the user's
    behaviour::TrustedKeysWindow core_; // last: it goes first
};
