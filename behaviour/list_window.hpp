#pragma once

#include "behaviour/errand.hpp"
#include "behaviour/key_import.hpp"
#include "behaviour/list_view.hpp"
#include "digest/checksum_files.hpp"
#include "digest/entry_state.hpp"
#include "digest/list_check.hpp"
#include "digest/list_opening.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace behaviour {

// The window that checks every file a checksum list names, without any toolkit: it runs the
// list's check, takes its news in batches on a tick, and decides what the rows, the bar, the
// summary and the buttons show, how "Annuler", Escape and closing end the check, and what is
// copied, and what its signature's line offers: the import of a key, the trusted keys' window.
// When the trusted keys change the list's signature is verified again. A front-end draws it
// through a ListView and reports what the user did.
class ListWindow : private KeptKeysListener {
  public:
    // The check's news are taken on a tick, nothing being pushed from its threads: at most one
    // change of the view every kUpdateEvery, whatever the pace of the check, and its end shown
    // at the first tick after it, so that a short check is not kept waiting for the next
    // update: the front-end ticks every kTickEvery.
    static constexpr std::chrono::milliseconds kUpdateEvery{100};
    static constexpr std::chrono::milliseconds kTickEvery{10};

    explicit ListWindow(ListView& view);
    // Stops what is left, as a worker stops (digest::Worker).
    ~ListWindow() override;
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    // Starts the check of entries read already.
    void Check(digest::ListToCheck list, digest::ListCheckSettings settings);
    // Starts the check of a list too long to be read on the window's thread: the check reads
    // it, streamed; meanwhile the window says that the list is being read.
    void CheckLongList(std::u16string listPath, digest::ListCheckSettings settings);

    // What the front-end reports.
    void Tick();
    void CancelClick();
    // Escape stops a running check, and closes the window once it has ended.
    void EscapePress();
    void CopyReportClick();
    // Beside the signature's line: "Importer une clé…" and "Clés de confiance…".
    void ImportKeyClick();
    void TrustedKeysClick();
    // Ctrl+C in the rows: the selected ones as the report writes them, in the list's order.
    void CopyRows(std::vector<std::size_t> rows);
    // The window is closing (its close box, the program's end): a running check is cancelled
    // and let go at once, even while the system holds a read (a stalled network share).
    void Closing();

    bool checking() const { return check_ != nullptr; }
    // The list's signature is being verified again.
    bool verifying() const { return reverify_ != nullptr; }
    // The rows: empty until the list is read.
    const std::vector<digest::ListEntry>& entries() const { return *entries_; }
    const digest::EntryStates& states() const { return states_; }
    // A row's texts: its name, and its result ("Correspond", "Illisible : TEXT"…).
    std::u16string NameText(std::size_t row) const;
    std::u16string ResultText(std::size_t row) const;
    // The clipboard's report: one line an entry, then the summary.
    std::u16string ReportText() const;

  private:
    void Start(std::unique_ptr<digest::ListCheck> check);
    void TakeNewsAndProgress();
    void Cancel();
    void CopyTheseRows(std::vector<std::size_t> rows);
    void TakeNews();
    void Update(std::vector<std::pair<std::size_t, digest::EntryState>> changes);
    void CancelUnfinished();
    void ShowReading();
    void Finish();
    void Copy(const std::u16string& text);
    void ShowSignature(const digest::openpgp::SignatureOutcome& outcome);
    void KeptKeysChanged() override;
    void Reverified(const digest::openpgp::SignatureOutcome& outcome);

    ListView& view_;
    std::shared_ptr<const std::vector<digest::ListEntry>> entries_;
    digest::EntryStates states_;
    std::u16string reading_;
    std::u16string signatureLine_; // empty: the list has no signature
    bool authentic_ = true;        // false once its signature is invalid
    std::u16string listPath_;      // empty: not known, never verified again
    std::unique_ptr<Errand> reverify_;         // while the signature is verified again
    bool summaryShown_ = false;                // the summary of the whole check, with its report
    std::unique_ptr<digest::ListCheck> check_; // while it runs
    bool hasEntries_ = false;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point lastUpdate_{};
};

} // namespace behaviour
