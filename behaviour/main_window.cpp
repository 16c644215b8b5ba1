#include "behaviour/main_window.hpp"

#include "behaviour/error_texts.hpp"
#include "behaviour/key_import.hpp"
#include "behaviour/list_texts.hpp"
#include "behaviour/main_texts.hpp"
#include "behaviour/signature_texts.hpp"
#include "behaviour/typed_path.hpp"
#include "digest/checksum_files.hpp"
#include "digest/digest_error.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_exists.hpp"
#include "digest/file_md5.hpp"
#include "digest/file_signature.hpp"
#include "digest/list_opening.hpp"
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/worker.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <variant>

namespace behaviour {

namespace {

// The sentence with its "%s" replaced by the name, which is put in as it is.
std::u16string WithName(std::u16string sentence, const std::u16string& name) {
    const auto at = sentence.find(u"%s");
    return sentence.replace(at, 2, name);
}

bool IsRadio(Control control) {
    return control == Control::RB_Check || control == Control::RB_Calc;
}

const digest::AlgorithmSet kMd5 = digest::Algorithm::Md5;

} // namespace

std::u16string ReadingSentence(const std::u16string& shortName) {
    return WithName(u"Lecture de %s…", shortName);
}

// What the window's thread and a check's worker share. The worker may outlive the window (a read
// the system holds): it then posts nothing more.
struct MainWindow::Check {
    std::mutex mutex;
    MainServices* services; // guarded by mutex; none once the window has gone
    std::atomic<bool> cancelled{false};

    explicit Check(MainServices& window) : services(&window) {}

    void Post(std::function<void()> task) {
        const std::lock_guard lock(mutex);
        if (services)
            services->Post(std::move(task));
    }
    void Leave() {
        cancelled = true;
        const std::lock_guard lock(mutex);
        services = nullptr;
    }
};

namespace {

// Told of each read on the worker: shows the progress when it is time, and stops the reading
// once the check is cancelled.
class CheckObserver : public digest::ReadObserver {
  public:
    using Show = std::function<void(ProgressView)>;
    CheckObserver(std::atomic<bool>& cancelled, ProgressPacer pacer, Show show)
        : cancelled_(cancelled), pacer_(std::move(pacer)), show_(std::move(show)) {}

    void Opened(std::uint64_t sizeAtOpen) override { pacer_.Opened(sizeAtOpen); }
    bool Read(std::uint64_t bytesSoFar) override { return Tell(pacer_.Read(bytesSoFar)); }
    bool Waiting(std::uint64_t bytesSoFar) override { return Tell(pacer_.Read(bytesSoFar, true)); }

  private:
    bool Tell(std::optional<ProgressView> view) {
        if (cancelled_)
            return false;
        if (view)
            show_(std::move(*view));
        return true;
    }

    std::atomic<bool>& cancelled_;
    ProgressPacer pacer_;
    Show show_;
};

// How a digest ended: the file's digests (and which matched the checksum), an error, or a
// cancel.
struct Cancelled {};
using Outcome = std::variant<digest::ChecksumMatch, std::exception_ptr, Cancelled>;

using SignatureOutcome = digest::openpgp::SignatureOutcome;

} // namespace

MainWindow::MainWindow(MainControls& controls, MainServices& services)
    : controls_(controls), services_(services) {}

MainWindow::~MainWindow() {
    if (check_)
        check_->Leave();
}

// ---- Entry points: what the user did ------------------------------------------------------
// While a check runs the front-end takes no input; what might slip through changes nothing.

void MainWindow::FormShow() {
    EntryPoint([this] { ShowInitialState(); });
}

void MainWindow::AnEditChange(Control sender) {
    EntryPoint([this, sender] {
        if (sender == Control::E_FileName)
            EndLookUp(); // the user names another file: what was read for the last one goes
        HandleEditChange(sender);
    });
}

void MainWindow::ARB_Click(Control sender) {
    if (CheckRunning())
        return;
    EntryPoint([this, sender] {
        if (IsRadio(sender)) {
            // A radio button's click is raised only when it becomes the selected one.
            if (!controls_.Checked(sender) || selectedRadio_ == sender)
                return;
            selectedRadio_ = sender;
            EndLookUp();
        }
        ApplyMode(sender);
    });
}

void MainWindow::B_CheckClick() {
    if (CheckRunning())
        return;
    EntryPoint([this] {
        EndLookUp(); // the check takes the fields as they are
        RunCheck();
    });
}

void MainWindow::B_OpenFileClick() {
    if (CheckRunning())
        return;
    EntryPoint([this] {
        if (controls_.Checked(Control::RB_Check)) {
            if (const auto chosen = services_.ChooseFile())
                TakeChosenFile(*chosen);
            return;
        }
        // Compute mode: one file as before; several, or a folder, as a drop of them.
        const std::vector<std::u16string> chosen = services_.ChooseFilesOrFolder();
        switch (UseOfGiven(chosen)) {
        case GivenUse::OneFile:
            TakeChosenFile(chosen.front());
            break;
        case GivenUse::List:
            services_.OpenCreationWindow(chosen);
            break;
        case GivenUse::Nothing:
            break;
        }
    });
}

void MainWindow::B_CopyClick() {
    EntryPoint([this] { services_.SetClipboardText(controls_.Text(Control::E_FileHash)); });
}

void MainWindow::B_CloseClick() {
    EntryPoint([this] { services_.CloseWindow(); });
}

void MainWindow::CB_UpcaseClick() {
    if (CheckRunning())
        return;
    EntryPoint([this] {
        const std::u16string shown = controls_.Text(Control::E_FileHash);
        SetFieldText(Control::E_FileHash, controls_.Checked(Control::CB_Upcase)
                                              ? digest::UpperAscii(shown)
                                              : digest::LowerAscii(shown));
    });
}

void MainWindow::TakeOutsideFile(const std::u16string& path) {
    if (CheckRunning())
        return;
    EntryPoint([this, &path] {
        if (!controls_.Checked(Control::RB_Check)) {
            ChooseFile(path); // compute mode reads nothing beside it
            return;
        }
        // Nothing changes until the file is read: a list leaves the window as it was.
        LookUpOutsideUse(path);
    });
}

void MainWindow::LookUpOutsideUse(const std::u16string& path) {
    LookUp(
        path, [path](const std::atomic<bool>& stop) { return FindOutsideUse(path, stop); },
        [this, path](Findings findings) { TakeOutsideFindings(path, std::move(findings)); });
}

void MainWindow::LookUpBeside(const std::u16string& path) {
    LookUp(
        path, [path](const std::atomic<bool>& stop) { return FindBeside(path, stop); },
        [this](Findings findings) { TakeBesideFindings(std::move(findings)); });
}

void MainWindow::LookUp(const std::u16string& path, FileLookup::Find find, FileLookup::Done done) {
    EndLookUp();
    const std::u16string notice = ReadingSentence(digest::FileNamePart(path));
    lookup_ = std::make_unique<FileLookup>(
        services_, std::move(find),
        [this, done = std::move(done)](Findings findings) {
            EntryPoint([&] {
                EndLookUp();
                if (findings.error)
                    std::rethrow_exception(findings.error);
                done(std::move(findings));
            });
        },
        [this, notice] {
            EntryPoint([&] {
                readingNotice_ = notice;
                controls_.SetText(Control::L_Result, notice);
            });
        });
}

// A reading that is over or overtaken posts nothing more, and its notice goes.
void MainWindow::EndLookUp() {
    lookup_.reset();
    if (!readingNotice_.empty() && controls_.Text(Control::L_Result) == readingNotice_)
        controls_.SetText(Control::L_Result, std::u16string());
    readingNotice_.clear();
}

void MainWindow::TakeOutsideFindings(const std::u16string& path, Findings findings) {
    using Kind = digest::OutsideFileUse::Kind;
    digest::OutsideFileUse& use = *findings.use;
    switch (use.kind) {
    case Kind::WholeList:
        services_.OpenListWindow(std::move(use.list));
        return;
    case Kind::LongList:
        services_.OpenLongListWindow(path);
        return;
    case Kind::OneEntry: {
        const digest::ListEntry listed = use.list.entries.front();
        ChooseFile(listed.path);
        OfferChecksum(listed.checksum, listed.Candidates(), use.list.signature);
        // Whether the list is the publisher's, until the check says more; a list without a
        // signature takes an earlier list's sentence away.
        const std::u16string sentence =
            use.list.signature ? LocalSignatureText(*use.list.signature) : std::u16string();
        if (!sentence.empty() ||
            (!listSignature_.empty() && controls_.Text(Control::L_Result) == listSignature_))
            controls_.SetText(Control::L_Result, sentence);
        listSignature_ = sentence;
        if (!sentence.empty())
            signatureShown_ = SignatureShown{sentence, path, true};
        return;
    }
    case Kind::BrokenList:
        // Taken as an ordinary file, but not in silence.
        ChooseFile(path);
        TakeBesideFindings(std::move(findings));
        throw digest::Error(list_texts::BrokenListText(use.brokenLine));
    case Kind::OrdinaryFile:
        break;
    }
    ChooseFile(path);
    TakeBesideFindings(std::move(findings));
}

namespace {

bool IsOneFile(const std::vector<std::u16string>& paths) {
    return paths.size() == 1 && !paths.front().empty() && !digest::IsFolder(paths.front());
}

} // namespace

MainWindow::GivenUse MainWindow::UseOfGiven(const std::vector<std::u16string>& paths) const {
    if (CheckRunning() || paths.empty())
        return GivenUse::Nothing;
    if (IsOneFile(paths))
        return GivenUse::OneFile;
    // Several files or a folder: a list of them, in compute mode only.
    if (controls_.Checked(Control::RB_Calc) &&
        std::none_of(paths.begin(), paths.end(), [](const auto& p) { return p.empty(); }))
        return GivenUse::List;
    return GivenUse::Nothing;
}

bool MainWindow::AcceptsDrop(const std::vector<std::u16string>& paths) const {
    return UseOfGiven(paths) != GivenUse::Nothing;
}

void MainWindow::FilesDropped(const std::vector<std::u16string>& paths) {
    switch (UseOfGiven(paths)) {
    case GivenUse::OneFile:
        // A key file dropped is offered to the trusted keys, never checked.
        if (IsKeyFileName(paths.front())) {
            EntryPoint([&] { services_.ImportKeyFile(paths.front()); });
            break;
        }
        TakeOutsideFile(paths.front());
        break;
    case GivenUse::List:
        EntryPoint([&] { services_.OpenCreationWindow(paths); });
        break;
    case GivenUse::Nothing:
        break;
    }
}

void MainWindow::CancelCheck() {
    if (!check_)
        return;
    EntryPoint([this] { EndCheck(); });
}

// ---- The check ------------------------------------------------------------------------------

std::u16string MainWindow::GetFileNameText() const {
    // A path pasted in double quotes or as a file:// address names its file.
    return TypedPath(digest::TrimText(controls_.Text(Control::E_FileName)));
}

std::u16string MainWindow::GetChecksumText() const {
    if (!controls_.Checked(Control::RB_Check))
        return {};
    return digest::TrimText(controls_.Text(Control::E_Checksum));
}

std::u16string MainWindow::GetFileHashText() const {
    return digest::TrimText(controls_.Text(Control::E_FileHash));
}

// What a check computes: in verify mode the digests the checksum may be (those a list gave
// for it, while the field holds what the list put there), none for a text that is no
// checksum; MD5 in compute mode.
digest::AlgorithmSet MainWindow::CheckedAlgorithms() const {
    if (!controls_.Checked(Control::RB_Check))
        return kMd5;
    if (!fileChecksum_.empty() && !fileCandidates_.empty() &&
        controls_.Text(Control::E_Checksum) == fileChecksum_)
        return fileCandidates_;
    return digest::ChecksumCandidates(GetChecksumText());
}

// The digest the window's words name: MD5 unless the checksum is a valid digest of another.
digest::AlgorithmSet MainWindow::NamedAlgorithms() const {
    const digest::AlgorithmSet algorithms = CheckedAlgorithms();
    return algorithms.empty() ? kMd5 : algorithms;
}

void MainWindow::RunCheck() {
    const std::u16string name = GetFileNameText();
    // Gone since B_Check was enabled: a verdict would speak of a file never read.
    if (!digest::IsExistingFile(name))
        throw digest::Error(main_texts::FileGoneText(digest::AbsolutePathText(name)));
    const digest::AlgorithmSet algorithms = NamedAlgorithms();
    const std::u16string checksum = GetChecksumText();
    auto check = std::make_shared<Check>(services_);
    // The worker holds the check, not the window: it may outlive the window.
    const auto show = [this, check, title = main_texts::ProgressTitle(algorithms)](
                          ProgressView view) {
        view.title = title;
        check->Post([this, check, view = std::move(view)] {
            if (check_ != check || check->cancelled)
                return;
            EntryPoint([&] { services_.ShowProgress(view); });
        });
    };
    ProgressPacer pacer(digest::FileNamePart(name), clock_);
    const bool verifying = controls_.Checked(Control::RB_Check);
    auto worker = std::make_unique<digest::Worker>(
        [check, name, checksum, algorithms, verifying, pacer = std::move(pacer), show,
         this](const digest::Worker::StopToken&) mutable {
            CheckObserver observer(check->cancelled, std::move(pacer), show);
            Outcome outcome;
            std::optional<SignatureOutcome> fileSignature;
            try {
                // The file's own signature beside it is verified from the check's read.
                std::optional<digest::FileSignature> signature;
                if (verifying)
                    signature = digest::FileSignature::Beside(name);
                if (algorithms == kMd5 && !signature) {
                    digest::ChecksumMatch md5;
                    md5.digests.push_back({digest::Algorithm::Md5, digest::FileMd5(name, &observer)});
                    outcome = std::move(md5);
                } else {
                    // SHA-512 and BLAKE2b-512 for 128 digits: both from the same read.
                    outcome = digest::MatchChecksum(name, checksum, algorithms, &observer,
                                                    digest::ReadThread::Ahead,
                                                    signature ? signature->Feed() : nullptr);
                }
                if (signature)
                    fileSignature = signature->Finish();
            } catch (const digest::Cancelled&) {
                outcome = Cancelled{};
            } catch (...) {
                outcome = std::current_exception();
            }
            check->Post([this, check, algorithms, outcome = std::move(outcome),
                         fileSignature = std::move(fileSignature)] {
                if (check_ != check)
                    return; // cancelled already
                EntryPoint([&] {
                    EndCheck();
                    if (const auto* error = std::get_if<std::exception_ptr>(&outcome))
                        std::rethrow_exception(*error);
                    if (const auto* result = std::get_if<digest::ChecksumMatch>(&outcome))
                        FinishCheck(*result, algorithms, fileSignature);
                });
            });
        });
    worker_ = std::move(worker);
    check_ = std::move(check);
    services_.RefuseInput(true);
}

// The worker, cancelled or done, posts nothing more; it ends as every worker does, let go if the
// system holds its read.
void MainWindow::EndCheck() {
    if (check_)
        check_->Leave();
    check_.reset();
    worker_.reset();
    services_.HideProgress();
    services_.RefuseInput(false);
}

// The digest shown is the one that matched, else the first computed.
void MainWindow::FinishCheck(const digest::ChecksumMatch& result, digest::AlgorithmSet tried,
                             const std::optional<SignatureOutcome>& fileSignature) {
    std::optional<digest::Algorithm> matched = result.matched;
    std::u16string fileDigest;
    for (const digest::AlgorithmDigest& computed : result.digests)
        if (fileDigest.empty() || computed.algorithm == matched)
            fileDigest = computed.digest;
    if (controls_.Checked(Control::CB_Upcase))
        fileDigest = digest::UpperAscii(fileDigest);
    SetFieldText(Control::E_FileHash, fileDigest);
    if (!controls_.Checked(Control::RB_Check))
        return;
    if (tried == kMd5) {
        const std::u16string checksum = digest::TrimText(controls_.Text(Control::E_Checksum));
        matched.reset();
        if (digest::SameTextNoCase(fileDigest, checksum))
            matched = digest::Algorithm::Md5;
    }
    ShowVerdict(matched, tried, fileSignature);
}

// Whether the checksum checked is the one a list or sidecar put in the field.
bool MainWindow::ChecksumFromFile() const {
    return !fileChecksum_.empty() && controls_.Text(Control::E_Checksum) == fileChecksum_;
}

// The verdict, then what makes it worth less or more: a checksum read in a list whose signature
// shows it altered, and the file's own signature.
void MainWindow::ShowVerdict(std::optional<digest::Algorithm> matched, digest::AlgorithmSet tried,
                             const std::optional<SignatureOutcome>& fileSignature) {
    const std::u16string shortName = digest::FileNamePart(GetFileNameText());
    controls_.SetVisible(Control::I_Match, false);
    controls_.SetVisible(Control::I_NoMatch, false);
    controls_.SetText(Control::L_Result, std::u16string());
    controls_.SetVisible(matched ? Control::I_Match : Control::I_NoMatch, true);
    std::u16string sentence = matched ? main_texts::MatchSentence(shortName, *matched)
                                      : main_texts::NoMatchSentence(shortName, tried);
    if (ChecksumFromFile() && fileChecksumSignature_ &&
        ToneOf(*fileChecksumSignature_) == SignatureTone::Invalid)
        sentence += u'\n' + main_texts::UnauthenticListText();
    if (fileSignature)
        sentence += u'\n' + LocalSignatureText(*fileSignature, SignedThing::File);
    controls_.SetText(Control::L_Result, sentence);
    services_.Announce(sentence);
}

void MainWindow::UpdateCheckButton() {
    const std::u16string name = GetFileNameText();
    if (controls_.Checked(Control::RB_Check))
        controls_.SetEnabled(Control::B_Check,
                             digest::IsExistingFile(name) && !CheckedAlgorithms().empty());
    else
        controls_.SetEnabled(Control::B_Check, digest::IsExistingFile(name));
}

void MainWindow::UpdateCopyButton() {
    controls_.SetEnabled(Control::B_Copy,
                         !digest::ChecksumCandidates(GetFileHashText()).empty());
}

void MainWindow::E_FileHashChange() {
    UpdateCopyButton();
}

// ---- Modes and field states -----------------------------------------------------------------

void MainWindow::ShowInitialState() {
    controls_.SetText(Control::L_Title, main_texts::VerifyTitle(NamedAlgorithms()));
    controls_.SetVisible(Control::I_NoMatch, false);
    controls_.SetVisible(Control::I_Match, false);
    SelectRadio(Control::RB_Check);
    controls_.SetText(Control::L_Result, std::u16string());
    ApplyMode(Control::RB_Check);
    controls_.SetEnabled(Control::B_Check, false);
    UpdateCheckButton();
}

// Selected by the behaviour: its click is raised, nested, only when it was not selected.
void MainWindow::SelectRadio(Control radio) {
    if (controls_.Checked(radio)) {
        selectedRadio_ = radio;
        return;
    }
    controls_.SetChecked(radio, true);
    selectedRadio_ = radio;
    ApplyMode(radio);
}

void MainWindow::ApplyMode(Control sender) {
    if (!IsRadio(sender))
        return;
    if (controls_.Checked(sender) && sender == Control::RB_Check) {
        controls_.SetText(Control::L_Title, main_texts::VerifyTitle(NamedAlgorithms()));
        controls_.SetEnabled(Control::L_InputCheckSum, true);
        controls_.SetEnabled(Control::E_Checksum, true);
        controls_.SetText(Control::L_FileName, main_texts::VerifyFileLabel(NamedAlgorithms()));
        controls_.SetText(Control::B_Check, u"Vérifier");
    } else if (controls_.Checked(sender) && sender == Control::RB_Calc) {
        controls_.SetText(Control::L_Title, main_texts::ComputeTitle());
        controls_.SetEnabled(Control::L_InputCheckSum, false);
        controls_.SetEnabled(Control::E_Checksum, false);
        SetFieldText(Control::E_Checksum, std::u16string());
        controls_.SetText(Control::L_FileName, main_texts::ComputeFileLabel());
        controls_.SetText(Control::B_Check, u"Calculer");
    }
    ClearResults();
}

void MainWindow::ClearResults() {
    controls_.SetText(Control::L_Result, std::u16string());
    SetFieldText(Control::E_FileHash, std::u16string());
    controls_.SetVisible(Control::I_Match, false);
    controls_.SetVisible(Control::I_NoMatch, false);
    controls_.SetVisible(Control::L_NotHashMd5, false);
    controls_.SetVisible(Control::I_NotHashMd5, false);
    UpdateCheckButton();
}

void MainWindow::HandleEditChange(Control sender) {
    // Any other text is the user's own from now on.
    if (sender == Control::E_Checksum && controls_.Text(Control::E_Checksum) != fileChecksum_) {
        fileChecksum_.clear();
        fileCandidates_ = {};
        fileChecksumSignature_.reset();
    }
    ClearResults();
    if (sender != Control::E_Checksum)
        return;
    ShowDigestNames();
    const std::u16string checksum = GetChecksumText();
    if (checksum.empty())
        return;
    controls_.SetVisible(Control::L_NotHashMd5, CheckedAlgorithms().empty());
    controls_.SetVisible(Control::I_NotHashMd5, controls_.Visible(Control::L_NotHashMd5));
}

// The labels and the title name the digest the checksum is, and a checksum wider than its
// field is seen whole in its hint. Only what differs is written: with an MD5 checksum, or
// none, the window keeps its own texts.
void MainWindow::ShowDigestNames() {
    const digest::AlgorithmSet named = NamedAlgorithms();
    const auto caption = [this](Control control, const std::u16string& text) {
        if (controls_.Text(control) != text)
            controls_.SetText(control, text);
    };
    if (controls_.Checked(Control::RB_Check)) {
        caption(Control::L_Title, main_texts::VerifyTitle(named));
        caption(Control::L_FileName, main_texts::VerifyFileLabel(named));
    }
    caption(Control::L_InputCheckSum, main_texts::ChecksumLabel(named));
    caption(Control::Label3, main_texts::DigestLabel(named));
    caption(Control::CB_Upcase, main_texts::UpcaseLabel(named));
    const std::u16string hint = named == kMd5 ? std::u16string() : GetChecksumText();
    if (controls_.ToolTip(Control::E_Checksum) != hint)
        controls_.SetToolTip(Control::E_Checksum, hint);
}

// The same text raises nothing; any other runs the field's change handler before returning.
void MainWindow::SetFieldText(Control field, const std::u16string& text) {
    if (controls_.Text(field) == text)
        return;
    controls_.SetText(field, text);
    if (field == Control::E_FileHash)
        E_FileHashChange();
    else if (field == Control::E_Checksum || field == Control::E_FileName)
        HandleEditChange(field);
}

// The file the dialog chose shows at once; what lies beside it is read on a worker.
void MainWindow::TakeChosenFile(const std::u16string& path) {
    ChooseFile(path);
    if (!controls_.Checked(Control::RB_Check))
        return;
    LookUpBeside(path);
}

// A checksum its sidecar or a publisher's list gives for the file fills the field, and one line
// says where it was read; a list that contradicts itself fills nothing, and says so.
void MainWindow::TakeBesideFindings(Findings findings) {
    if (!controls_.Checked(Control::RB_Check))
        return;
    using Kind = digest::BesideChecksum::Kind;
    const digest::BesideChecksum& beside = findings.beside;
    if (beside.kind != Kind::Found) {
        OfferChecksum(std::u16string(), {});
        if (beside.kind == Kind::Conflict)
            controls_.SetText(Control::L_Result,
                              main_texts::ChecksumConflictText(beside.listName));
        return;
    }
    OfferChecksum(beside.checksum, beside.candidates, beside.signature);
    if (!ChecksumFromFile() || controls_.Text(Control::E_Checksum) != beside.checksum)
        return;
    std::u16string found = main_texts::ChecksumFoundText(beside.listName);
    if (beside.signature)
        found += u'\n' + LocalSignatureText(*beside.signature);
    controls_.SetText(Control::L_Result, found);
    if (beside.signature)
        signatureShown_ = SignatureShown{found, GetFileNameText(), false};
}

// A key imported or removed, in any window: a list's signature sentence still shown is verified
// again, by the same reading that gave it, on a worker.
void MainWindow::KeptKeysChanged() {
    EntryPoint([&] {
        if (!signatureShown_ || check_ || lookup_ ||
            controls_.Text(Control::L_Result) != signatureShown_->text)
            return;
        const std::u16string path = signatureShown_->path;
        if (signatureShown_->namedFromOutside)
            LookUpOutsideUse(path);
        else
            LookUpBeside(path);
    });
}

void MainWindow::ChooseFile(const std::u16string& path) {
    const std::u16string old = controls_.Text(Control::E_FileName);
    SetFieldText(Control::E_FileName, path);
    if (!digest::SameTextNoCase(old, path))
        ClearResults();
}

// A checksum found beside the file, or none: it replaces one that an earlier list or sidecar
// put in the field, and fills an empty one. What the user typed or pasted stays.
void MainWindow::OfferChecksum(const std::u16string& checksum, digest::AlgorithmSet candidates,
                               std::optional<SignatureOutcome> signature) {
    if (!ChecksumFromFile() && (checksum.empty() || !GetChecksumText().empty()))
        return;
    fileChecksum_ = checksum;
    fileCandidates_ = candidates;
    fileChecksumSignature_ = std::move(signature);
    SetFieldText(Control::E_Checksum, checksum);
    // The same text may come with other candidates (a tagged entry): the words follow them.
    ShowDigestNames();
    UpdateCheckButton();
}

} // namespace behaviour
