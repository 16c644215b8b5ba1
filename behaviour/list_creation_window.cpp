/*
 * Drives the making of a checksum list, from the settings to the saved file, behind a view that
 * does the drawing. StartClick turns the settings into a ListCreation; from then on Tick fetches
 * its news through TakeNews, which fills states_ and calls Finish at the end. Rows are indexes
 * shared by walk_->files and states_. Once Finish has run, offerSave_ decides whether SaveClick
 * and CopyClick do anything. Saving may take several passes through TrySave, one for each question
 * the user has to confirm.
 */
#include "behaviour/list_creation_window.hpp"

#include "behaviour/error_box.hpp"
#include "behaviour/error_texts.hpp"
#include "behaviour/progress_pacing.hpp"
#include "digest/digest_error.hpp"
#include "digest/written_name.hpp"
#include "digest/list_walk.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <algorithm>

namespace behaviour {

namespace words = creation_words;

namespace {

// std::to_string gives only ASCII characters here, so copying them one by one into UTF-16 is
// exact.
std::u16string Number(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A name as the rows and the summary write it, so that it names one file on one line.
std::u16string Shown(const std::string& nameBytes) {
    return digest::WrittenName(nameBytes);
}

// On Windows both "\" and "/" part folders; elsewhere "\" is an ordinary character that a file
// name may hold.
bool HoldsSeparator(const std::u16string& name) {
#ifdef _WIN32
    return name.find_first_of(u"\\/") != std::u16string::npos;
#else
    return name.find(u'/') != std::u16string::npos;
#endif
}

} // namespace

// The view is called back through ShowSettings before this constructor returns, so it must be
// ready to draw by then and must not yet rely on the finished object. With nothing given, the list
// goes to the current folder; otherwise to the common folder of what was given.
ListCreationWindow::ListCreationWindow(ListCreationView& view, std::vector<std::u16string> given,
                                       unsigned cores, std::optional<bool> oneAtATime,
                                       Clock clock)
    : view_(view), given_(std::move(given)), cores_(cores), oneAtATime_(oneAtATime),
      clock_(std::move(clock)) {
    // A steady clock does not jump when the system's time is set, which would spoil the rate and
    // the pacing of updates.
    if (!clock_)
        clock_ = [] { return std::chrono::steady_clock::now(); };
    listFolder_ = given_.empty() ? digest::AbsolutePathText(u".") : digest::CommonFolder(given_);
    listName_ = digest::DefaultListName(algorithm());
    CreationSettingsShown shown;
    // The names keep the order of CreatableAlgorithms, because the index the view hands to
    // ChooseAlgorithm is used directly in that table.
    for (const digest::CreatableAlgorithm& creatable : digest::CreatableAlgorithms())
        shown.algorithms.push_back(digest::AlgorithmName(creatable.algorithm));
    // This order is the one form() reads: index 0 is Lines, index 1 is Tags.
    shown.forms = {std::u16string(words::kLinesForm), std::u16string(words::kTagsForm)};
    shown.listName = listName_;
    shown.listFolder = listFolder_;
    shown.includeHidden = includeHidden_;
    view_.ShowSettings(shown);
}

ListCreationWindow::~ListCreationWindow() = default;

digest::Algorithm ListCreationWindow::algorithm() const {
    return digest::CreatableAlgorithms()[algorithmIndex_].algorithm;
}

digest::ListForm ListCreationWindow::form() const {
    return formIndex_ == 0 ? digest::ListForm::Lines : digest::ListForm::Tags;
}

std::u16string ListCreationWindow::ListPath() const {
    return digest::FileInFolder(listFolder_, listName_);
}

// Refused once the creation exists, since its digests are computed with the algorithm it was
// started with. The list's name follows the algorithm only until the user has typed one.
void ListCreationWindow::ChooseAlgorithm(std::size_t index) {
    if (creation_ || index >= digest::CreatableAlgorithms().size())
        return;
    algorithmIndex_ = index;
    if (!nameEdited_) {
        listName_ = digest::DefaultListName(algorithm());
        view_.SetListName(listName_);
    }
}

void ListCreationWindow::ChooseForm(std::size_t index) {
    if (index <= 1)
        formIndex_ = index; // the digests stay good: only the lines change
}

// Compared with the usual name rather than simply marked as edited: typing the usual name back
// makes it follow the algorithm again, and a view that reports its own SetListName as an edit does
// not stop it from following.
void ListCreationWindow::EditListName(const std::u16string& name) {
    listName_ = name;
    nameEdited_ = name != digest::DefaultListName(algorithm());
}

void ListCreationWindow::ChooseFolder(const std::u16string& folder) {
    if (!creation_)
        listFolder_ = folder;
}

void ListCreationWindow::SetIncludeHidden(bool include) {
    if (!creation_)
        includeHidden_ = include;
}

void ListCreationWindow::StartClick() {
    if (creation_)
        return;
    // The list's name is checked first: it decides which file is never listed.
    if (listName_.empty()) {
        ReportMessage(view_, u"Donnez un nom à la liste.");
        return;
    }
    // "." and ".." hold no separator but name folders, so they are refused apart.
    if (HoldsSeparator(listName_) || listName_ == u"." || listName_ == u"..") {
        ReportMessage(view_, u"Le nom de la liste ne peut pas contenir de dossier : choisissez son "
                          u"dossier à part.");
        return;
    }
    digest::WalkRequest walk{given_, listFolder_, listName_, includeHidden_};
    digest::CreationSettings settings;
    settings.algorithm = algorithm();
    settings.cores = cores_;
    settings.oneAtATime = oneAtATime_;
    view_.LockSettings(true);
    // Taken before the creation is made, so the time spent walking the folders counts in the rate
    // too.
    started_ = clock_();
    creation_ = std::make_unique<digest::ListCreation>(std::move(walk), settings);
    view_.SetTicking(true);
}

void ListCreationWindow::Tick() {
    // Between updates, once the rows are there, only the end is looked for (a lock, no change
    // of the view).
    const auto now = clock_();
    // An update is skipped only while the creation runs, the rows are shown and the last update is
    // recent. Until the walk is known each tick looks for it, and an end is taken at once instead
    // of waiting for the next update.
    if (creation_ && !ended_ && walk_ && lastUpdate_ && now - *lastUpdate_ < kUpdateEvery &&
        !creation_->ended())
        return;
    lastUpdate_ = now;
    TakeNews();
    // TakeNews may just have called Finish: ShowProgress would then put back the rate and the time
    // left that Finish has cleared.
    if (creation_ && !ended_)
        ShowProgress();
}

// With 250 MB done out of 1000 MB after 2 s, the bar is at 250 thousandths, the rate is 125 MB/s
// and the time left is 750 / 125 = 6 s.
void ListCreationWindow::ShowProgress() {
    const std::uint64_t total = creation_->bytesTotal(), done = creation_->bytesDone();
    view_.SetProgress(total > 0 ? int(done * 1000 / total) : 0);
    const double seconds = std::chrono::duration<double>(clock_() - started_).count();
    // An early rate rests on too little time to mean much, and with no byte done the rate would be
    // 0 and the time left a division by zero.
    if (seconds * 1000 < double(kRateAfter.count()) || done == 0) {
        view_.SetRate({});
        view_.SetTimeLeft({});
        return;
    }
    const double rate = double(done) / seconds;
    view_.SetRate(SpeedText(rate));
    view_.SetTimeLeft(RemainingText(double(total - done) / rate));
}

void ListCreationWindow::TakeNews() {
    if (!creation_ || ended_)
        return;
    // Asked first: once it has ended, every change is among those taken next.
    const bool ended = creation_->ended();
    if (!walk_) {
        walk_ = creation_->walk();
        if (!walk_)
            return; // the files are being walked still
        // The states are sized before RowsReset, so a view that asks for StateText during that
        // call finds every row, each in its default state.
        states_.assign(walk_->files.size(), digest::CreationState{});
        view_.RowsReset();
    }
    Update(creation_->TakeChanges());
    // Comes after Update, because the summary Finish writes reads the reasons kept in states_.
    if (ended)
        Finish();
}

// Tells the view one span instead of one call per row: changes to rows 3 and 9 give RowsChanged(3,
// 9), and the rows between are drawn again though unchanged. Each change is stored before the view
// hears of it.
void ListCreationWindow::Update(std::vector<std::pair<std::size_t, digest::CreationState>> changes) {
    std::size_t first = states_.size(), last = 0;
    for (auto& [row, state] : changes) {
        if (row >= states_.size())
            continue;
        states_[row] = std::move(state);
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (first <= last)
        view_.RowsChanged(first, last);
}

// Only rows still waiting or being read become cancelled; those done or unreadable keep their
// outcome. The changes are gathered first and passed to Update, so the view is told once.
void ListCreationWindow::CancelUnfinished() {
    std::vector<std::pair<std::size_t, digest::CreationState>> changes;
    for (std::size_t row = 0; row < states_.size(); ++row) {
        const digest::CreationOutcome outcome = states_[row].outcome;
        if (outcome == digest::CreationOutcome::Waiting ||
            outcome == digest::CreationOutcome::Reading)
            changes.emplace_back(row,
                                 digest::CreationState{digest::CreationOutcome::Cancelled, {}});
    }
    Update(std::move(changes));
}

// Reached from TakeNews when the creation ends, or from CancelClick when it is not waited for.
// Setting ended_ makes TakeNews and CancelClick return at once afterwards, so the end is shown a
// single time.
void ListCreationWindow::Finish() {
    ended_ = true;
    view_.SetTicking(false);
    const std::uint64_t total = creation_->bytesTotal();
    // After a cancel the bar stays where the work stopped. Otherwise it is set to full whatever
    // the byte counts say, as with a list of empty files, whose total is 0.
    view_.SetProgress(cancelled_ ? (total > 0 ? int(creation_->bytesDone() * 1000 / total) : 0)
                                 : 1000);
    view_.SetRate({});
    view_.SetTimeLeft({});
    // A cancelled creation offers nothing to save, even if some files were done.
    offerSave_ = !cancelled_ && creation_->doneCount() > 0;
    view_.ShowEnd(SummaryText(), offerSave_);
}

std::u16string ListCreationWindow::SummaryText() const {
    if (cancelled_)
        return u"Création annulée : aucune liste n'a été enregistrée.";
    std::u16string text;
    const std::size_t done = creation_->doneCount();
    // When no file was done but some could not be read, the count "0" is shown instead, so that
    // the unreadable ones are not passed over.
    if (done == 0 && creation_->unreadableCount() == 0)
        text = u"Aucun fichier à mettre dans la liste.";
    else
        text = u"Fichiers dans la liste : " + Number(done);
    // Every file that is not in the list is named, up to kNamedInSummary of them.
    std::vector<std::u16string> lines;
    for (std::size_t row = 0; row < states_.size(); ++row)
        if (states_[row].outcome == digest::CreationOutcome::Unreadable)
            lines.push_back(u"Illisible : " + NameText(row) + u" (" + states_[row].reason + u")");
    // The choice yields a temporary vector, which the loop keeps alive until it ends.
    for (const digest::LeftOut& left : walk_ ? walk_->leftOut : std::vector<digest::LeftOut>()) {
        switch (left.reason) {
        case digest::LeftOutReason::Unreadable:
            lines.push_back(u"Illisible : " + Shown(left.name) + u" (" +
                            digest::SystemErrorText(left.error) + u")");
            break;
        case digest::LeftOutReason::Special:
            lines.push_back(u"Laissé de côté : " + Shown(left.name) + u" (fichier spécial)");
            break;
        case digest::LeftOutReason::FolderLink:
            lines.push_back(u"Laissé de côté : " + Shown(left.name) + u" (lien vers un dossier)");
            break;
        }
    }
    const std::size_t unreadable = creation_->unreadableCount();
    if (unreadable > 0)
        text += u" · Illisibles : " + Number(unreadable);
    // The lines beyond the unreadable count are the ones left aside: 5 lines with a count of 2
    // give "Laissés de côté : 3". The comparison also keeps the unsigned subtraction from
    // wrapping.
    if (lines.size() > unreadable)
        text += u" · Laissés de côté : " + Number(lines.size() - unreadable);
    for (std::size_t i = 0; i < lines.size() && i < kNamedInSummary; ++i)
        text += u"\n" + lines[i];
    // Past the limit the remaining lines are only counted, which bounds the summary's height
    // however many files are missing.
    if (lines.size() > kNamedInSummary)
        text += u"\n… et " + Number(lines.size() - kNamedInSummary) + u" autres";
    return text;
}

// Told at once: the threads stop at their next read and nothing is written. A thread the
// system holds in a read (a stalled share) is let go: it ends when that read returns.
void ListCreationWindow::CancelClick() {
    if (!creation_ || ended_)
        return;
    // Set before anything can lead to Finish, which reads it for the bar, the summary and the
    // offer to save. A click that comes before the end has been taken counts as a cancel.
    cancelled_ = true;
    // When Stop returns true, the last changes and the end go the usual way, through TakeNews.
    if (creation_->Stop()) {
        TakeNews();
        return;
    }
    // The end is shown here without waiting for the threads. Finished results are taken first, so
    // that CancelUnfinished marks only what is left; a result that arrives later is not fetched,
    // as ended_ is then set.
    if (walk_)
        Update(creation_->TakeChanges());
    CancelUnfinished();
    Finish();
}

void ListCreationWindow::EscapePress() {
    if (creating())
        CancelClick();
    else
        view_.Close();
}

// Stops the work without Finish: no summary is written to a window that is going away, and ticking
// is turned off.
void ListCreationWindow::Closing() {
    if (creating()) {
        creation_->Stop();
        view_.SetTicking(false);
    }
}

void ListCreationWindow::SaveClick() {
    if (!offerSave_)
        return;
    // Each click starts with no question confirmed: a "replace" agreed to for one save does not
    // carry over to the next, whose name or folder may differ.
    confirmed_ = {};
    TrySave();
}

void ListCreationWindow::ConfirmAnswer(bool confirmed) {
    // The question is cleared as it is read, so a second answer to the same question does nothing.
    const Question question = std::exchange(question_, Question::None);
    if (!confirmed || question == Question::None)
        return;
    if (question == Question::WithoutUnreadable)
        confirmed_.withoutUnreadable = true;
    else
        confirmed_.replace = true;
    // Confirmations add up from one try to the next: after "without the unreadable files", Save
    // may ask about replacing, and the third try carries both answers.
    TrySave();
}

void ListCreationWindow::TrySave() {
    // Checked again because EditListName still takes a name after StartClick has checked it.
    if (listName_.empty() || HoldsSeparator(listName_)) {
        ReportMessage(view_, u"Le nom de la liste ne peut pas être vide ni contenir de dossier.");
        return;
    }
    const std::u16string path = ListPath();
    const digest::SaveResult result = creation_->Save(path, form(), confirmed_);
    const std::u16string quotedName = u"« " + listName_ + u" »";
    const std::u16string quotedFolder = u"« " + listFolder_ + u" »";
    switch (result.outcome) {
    case digest::SaveOutcome::Saved:
        view_.ShowSaved(u"Liste enregistrée : " + path);
        return;
    case digest::SaveOutcome::AskWithoutUnreadable: {
        const std::size_t count = creation_->unreadableCount();
        // Noted before the view is asked, so an answer given from within AskToConfirm finds its
        // question.
        question_ = Question::WithoutUnreadable;
        view_.AskToConfirm(count == 1 ? u"Un fichier n'a pas pu être lu : il ne sera pas dans la "
                                        u"liste. Enregistrer la liste sans lui ?"
                                      : Number(count) + u" fichiers n'ont pas pu être lus : ils "
                                                        u"ne seront pas dans la liste. "
                                                        u"Enregistrer la liste sans eux ?",
                           std::u16string(words::kSaveWithout));
        return;
    }
    case digest::SaveOutcome::AskReplace:
        question_ = Question::Replace;
        view_.AskToConfirm(u"Le fichier " + quotedName + u" existe déjà dans le dossier " +
                               quotedFolder + u". Le remplacer par la nouvelle liste ?",
                           std::u16string(words::kReplace));
        return;
    case digest::SaveOutcome::Refused:
        ReportMessage(view_, (u"La liste n'a pas été enregistrée : le dossier " + quotedFolder +
                                  u" n'accepte pas d'écriture (" +
                                  digest::SystemErrorText(result.error) +
                                  u"). Aucun fichier n'y a été modifié"));
        return;
    case digest::SaveOutcome::Full:
        ReportMessage(view_, (u"La liste n'a pas été enregistrée : le disque du dossier " +
                                  quotedFolder + u" est plein. Aucun fichier n'y a été modifié"));
        return;
    // A failure that carries no system error is reported as a lack of memory.
    case digest::SaveOutcome::Failed:
        ReportMessage(view_, (u"La liste n'a pas été enregistrée dans le dossier " +
                                  quotedFolder + u" (" +
                                  (result.error ? digest::SystemErrorText(result.error)
                                                : std::u16string(u"mémoire insuffisante")) +
                                  u"). Aucun fichier n'y a été modifié"));
        return;
    // Nothing to say: offerSave_ is set only after the end and with at least one file done.
    case digest::SaveOutcome::NotEnded:
    case digest::SaveOutcome::Empty:
        return;
    }
}

// The text is built on each click in the form chosen at that moment, so a change of form needs no
// new reading of the files. The try covers both the making of the text and a clipboard that cannot
// be opened.
void ListCreationWindow::CopyClick() {
    if (!offerSave_)
        return;
    try {
        view_.SetClipboardText(digest::Utf8ToUtf16(creation_->ListText(form())));
    } catch (const std::exception& error) {
        ReportError(view_, error);
    }
}

// Gives an empty text before the walk is known or for a row past its end, so a view may ask at any
// time.
std::u16string ListCreationWindow::NameText(std::size_t row) const {
    return walk_ && row < walk_->files.size() ? Shown(walk_->files[row].name) : std::u16string();
}

std::u16string ListCreationWindow::StateText(std::size_t row) const {
    if (row >= states_.size())
        return {};
    switch (states_[row].outcome) {
    case digest::CreationOutcome::Waiting:
        return u"En attente";
    case digest::CreationOutcome::Reading:
        return u"En cours";
    case digest::CreationOutcome::Done:
        return u"Calculé";
    case digest::CreationOutcome::Unreadable:
        return u"Illisible : " + states_[row].reason;
    case digest::CreationOutcome::Cancelled:
        return u"Annulé";
    }
    // Reached only by a value outside the cases above.
    return {};
}

} // namespace behaviour
