#pragma once

#include "behaviour/error_box.hpp"
#include "behaviour/signature_texts.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace behaviour {

// The list window's buttons, as the focus rules name them.
enum class ListButton { Cancel, CopyReport, Close };

// What the list window's behaviour asks of the front-end that draws it. Called on the window's
// thread only.
class ListView : public ErrorBox {
  public:
    virtual ~ListView() = default;

    // Whether ListWindow::Tick is to be called every ListWindow::kTickEvery.
    virtual void SetTicking(bool ticking) = 0;
    // The owner window takes no input while the list is checked (it may still be closed, which
    // ends the program), and takes it again after.
    virtual void LockOwner(bool locked) = 0;

    // The line above the rows: the outcome of the list's signature, drawn in its tone (red when
    // invalid), and read by a screen reader.
    virtual void ShowSignature(const std::u16string& text, SignatureTone tone) = 0;
    // Beside that line: "Clés de confiance…", and "Importer une clé…" when offerImport.
    virtual void ShowKeyButtons(bool offerImport) = 0;
    // Starts the import of a key file chosen in the dialog, over this window (KeyImport).
    virtual void ImportKey() = 0;
    // The trusted keys' window, opened or brought to the front.
    virtual void OpenTrustedKeys() = 0;
    // Runs the task later on the window's thread, never once the window is gone; any thread
    // may call it.
    virtual void Post(std::function<void()> task) = 0;
    // The rows are now the behaviour's entries, each with its state.
    virtual void RowsReset() = 0;
    // The results of the rows from first to last (both included) have changed.
    virtual void RowsChanged(std::size_t first, std::size_t last) = 0;
    // The bar, in thousandths.
    virtual void SetProgress(int permille) = 0;
    // The files being read ("Lecture : NAME · NAME"), or nothing.
    virtual void SetReading(const std::u16string& text) = 0;
    // The check has ended: "Annuler" goes, the summary shows and is said at once, "Fermer"
    // shows, and "Copier le rapport" when offerReport.
    virtual void ShowEnd(const std::u16string& summary, bool offerReport) = 0;
    // Whether the button has the keyboard's focus; gives it the focus.
    virtual bool HasFocus(ListButton button) const = 0;
    virtual void Focus(ListButton button) = 0;

    // Replaces the clipboard's content; raises an error with the user's message when the
    // clipboard cannot be opened.
    virtual void SetClipboardText(const std::u16string& text) = 0;
    // Closes the window.
    virtual void Close() = 0;
};

} // namespace behaviour
