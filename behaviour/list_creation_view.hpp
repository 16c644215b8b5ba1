#pragma once

#include "behaviour/error_box.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace behaviour {

// The settings part of the creation window, as it first shows.
struct CreationSettingsShown {
    std::vector<std::u16string> algorithms; // "SHA-256", "SHA-512"…, in the order offered
    std::size_t algorithm = 0;              // the one chosen
    std::vector<std::u16string> forms;      // the lines' forms, in the order offered
    std::size_t form = 0;
    std::u16string listName;   // "SHA256SUMS"
    std::u16string listFolder; // the common folder of what was given
    bool includeHidden = true;
};

// What the creation window's behaviour asks of the front-end that draws it. Called on the
// window's thread only.
class ListCreationView : public ErrorBox {
  public:
    virtual ~ListCreationView() = default;

    // Whether ListCreationWindow::Tick is to be called every ListCreationWindow::kUpdateEvery.
    virtual void SetTicking(bool ticking) = 0;

    // The settings, before the creation starts.
    virtual void ShowSettings(const CreationSettingsShown& settings) = 0;
    // The list's name field now says this (the algorithm chosen changed its usual name).
    virtual void SetListName(const std::u16string& name) = 0;
    // The settings and "Créer" take no input once the creation has started.
    virtual void LockSettings(bool locked) = 0;

    // The rows are now the behaviour's files, each with its state.
    virtual void RowsReset() = 0;
    // The states of the rows from first to last (both included) have changed.
    virtual void RowsChanged(std::size_t first, std::size_t last) = 0;
    // The bar over the bytes, in thousandths.
    virtual void SetProgress(int permille) = 0;
    // The rate ("125,0 Mo/s") and the time left ("Temps restant : 6 s"); empty when not known.
    virtual void SetRate(const std::u16string& rate) = 0;
    virtual void SetTimeLeft(const std::u16string& timeLeft) = 0;
    // The creation has ended: "Annuler" goes, the summary shows and is said at once;
    // "Enregistrer" and "Copier" show when offerSave, and "Enregistrer" takes the focus.
    virtual void ShowEnd(const std::u16string& summary, bool offerSave) = 0;

    // A question with two answers, shown without holding the window's thread: the front-end
    // calls ListCreationWindow::ConfirmAnswer with the user's answer. confirmLabel names the
    // button that confirms; the other is "Annuler", and Escape answers no.
    virtual void AskToConfirm(const std::u16string& question,
                              const std::u16string& confirmLabel) = 0;
    // The line under the summary once the list is written ("Liste enregistrée : PATH").
    virtual void ShowSaved(const std::u16string& text) = 0;

    // Replaces the clipboard's content; raises an error with the user's message when the
    // clipboard cannot be opened.
    virtual void SetClipboardText(const std::u16string& text) = 0;
    // Closes the window.
    virtual void Close() = 0;
};

} // namespace behaviour
