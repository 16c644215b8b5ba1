#pragma once

#include "behaviour/file_lookup.hpp"
#include "behaviour/key_import.hpp"
#include "behaviour/main_controls.hpp"
#include "behaviour/main_services.hpp"
#include "behaviour/progress_pacing.hpp"
#include "digest/file_digest.hpp"
#include "digest/openpgp_verify.hpp"
#include "digest/worker.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace behaviour {

// The main window's behaviour, whatever draws it: the check and its verdict, the two modes, the
// states of the fields and buttons, the file named from outside. Front-ends call the entry points
// below when the user has done something, and only then; each runs in the one guard (Guard), which
// shows its error in the error box, so none raises. The change cascades (a field's text set by
// the behaviour runs that field's change handler at once, nested; a radio button's click only
// when it becomes the selected one) are run here, never by the front-end.
// A check's digest runs on a worker thread: the entry points return at once, the window's loop
// keeps running, and the verdict comes through MainServices::Post when the digest ends.
class MainWindow : private KeptKeysListener {
  public:
    MainWindow(MainControls& controls, MainServices& services);
    // Cancels a running check; its thread ends as every worker does (digest::Worker).
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The window is shown for the first time: verify mode, no results.
    void FormShow();
    // The user changed the text of E_Checksum or E_FileName (typing, a paste, an edit command,
    // an assistive tool): every change, none that the behaviour made itself.
    void AnEditChange(Control sender);
    // The user clicked a radio button (the front-end may report a click on the one already
    // selected: it raises nothing) or the window's bare surface (F_Main, which changes nothing).
    void ARB_Click(Control sender);
    void B_CheckClick();
    // The open-file dialog: one file in verify mode; in compute mode one file, several or a
    // folder, each taken as a drop of them is (FilesDropped).
    void B_OpenFileClick();
    void B_CopyClick();
    void B_CloseClick();
    // The user ticked or unticked CB_Upcase.
    void CB_UpcaseClick();
    // A file named on the command line or dropped: taken as the dialog takes one, except that in
    // verify mode a checksum list of one entry, of any algorithm, brings that entry's file and
    // checksum, and any longer list opens the list window. The file is read on a worker: the window answers
    // meanwhile, and its fields change once the reading is over (LookingUp).
    void TakeOutsideFile(const std::u16string& path);
    // Files named from outside are being read.
    bool LookingUp() const { return lookup_ != nullptr; }

    // Whether the window takes a drop of these paths (a drag shows it before the drop): one
    // file, not a folder; in compute mode, several files or folders too, of which a list is made.
    // The same on every system.
    bool AcceptsDrop(const std::vector<std::u16string>& paths) const;
    // Paths dropped on the window: the one file taken as one named from outside (a key file's
    // keys offered to the trusted ones instead), several files or a folder given to the creation
    // window, when the window accepts the drop; nothing otherwise.
    void FilesDropped(const std::vector<std::u16string>& paths);

    // The progress window's "Annuler": the check stops, the window stays as before the click.
    void CancelCheck();
    // A check's digest is running: input is refused meanwhile.
    bool CheckRunning() const { return check_ != nullptr; }

    // Where a check's time is read (on the worker), a seam for tests.
    void SetClock(ProgressPacer::Clock clock) { clock_ = std::move(clock); }

  private:
    struct Check;

    template <typename Step> void EntryPoint(Step step) noexcept { Guard(services_, step); }

    // What paths given at once (dropped, or chosen in compute mode's dialog) become.
    enum class GivenUse { Nothing, OneFile, List };
    GivenUse UseOfGiven(const std::vector<std::u16string>& paths) const;

    std::u16string GetFileNameText() const;
    std::u16string GetChecksumText() const;
    std::u16string GetFileHashText() const;
    digest::AlgorithmSet CheckedAlgorithms() const;
    digest::AlgorithmSet NamedAlgorithms() const;
    void RunCheck();
    void FinishCheck(const digest::ChecksumMatch& result, digest::AlgorithmSet tried,
                     const std::optional<digest::openpgp::SignatureOutcome>& fileSignature);
    void EndCheck();
    void ShowVerdict(std::optional<digest::Algorithm> matched, digest::AlgorithmSet tried,
                     const std::optional<digest::openpgp::SignatureOutcome>& fileSignature);
    bool ChecksumFromFile() const;
    void ShowDigestNames();
    void UpdateCheckButton();
    void UpdateCopyButton();
    void E_FileHashChange();

    void ShowInitialState();
    void ApplyMode(Control sender);
    void ClearResults();
    void HandleEditChange(Control sender);
    void SelectRadio(Control radio);
    void SetFieldText(Control field, const std::u16string& text);
    void TakeChosenFile(const std::u16string& path);
    void LookUp(const std::u16string& path, FileLookup::Find find, FileLookup::Done done);
    void LookUpOutsideUse(const std::u16string& path); // a file named from outside
    void LookUpBeside(const std::u16string& path);     // the chosen file's checksum beside it
    void EndLookUp();
    void TakeOutsideFindings(const std::u16string& path, Findings findings);
    void TakeBesideFindings(Findings findings);
    void ChooseFile(const std::u16string& path);
    void OfferChecksum(const std::u16string& checksum, digest::AlgorithmSet candidates,
                       std::optional<digest::openpgp::SignatureOutcome> signature = std::nullopt);
    void KeptKeysChanged() override;

    MainControls& controls_;
    MainServices& services_;
    ProgressPacer::Clock clock_;
    // The radio button whose click was raised last: a click on it again raises nothing.
    Control selectedRadio_ = Control::RB_Check;
    // The checksum a list or sidecar last put in E_Checksum, while the field still holds it: the
    // field alone cannot tell it from one the user typed, which is never replaced.
    std::u16string fileChecksum_;
    digest::AlgorithmSet fileCandidates_; // what the list says fileChecksum_ may be a digest of
    // The signature of the list that gave fileChecksum_; nothing when it has none.
    std::optional<digest::openpgp::SignatureOutcome> fileChecksumSignature_;
    std::shared_ptr<Check> check_;           // while a check's digest runs
    std::unique_ptr<digest::Worker> worker_; // its digest's thread
    std::unique_ptr<FileLookup> lookup_;     // while files named from outside are read
    std::u16string readingNotice_;           // what L_Result says meanwhile, once it says it
    std::u16string listSignature_;           // the last one-entry list's signature sentence
    // A list's signature sentence shown in L_Result, and the file whose reading gave it: the
    // list beside that file, or the one-entry list named from outside. Read again when the kept
    // keys change, as long as the sentence is still shown.
    struct SignatureShown {
        std::u16string text;
        std::u16string path;
        bool namedFromOutside = false;
    };
    std::optional<SignatureShown> signatureShown_;
};

// What the window says while a file named from outside is read: "Lecture de NAME…".
std::u16string ReadingSentence(const std::u16string& shortName);

} // namespace behaviour
