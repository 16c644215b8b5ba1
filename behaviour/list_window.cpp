#include "behaviour/list_window.hpp"

#include "behaviour/error_box.hpp"
#include "behaviour/list_texts.hpp"
#include "digest/checksum_files.hpp"

#include <algorithm>
#include <exception>

namespace behaviour {

namespace words = list_texts;

ListWindow::ListWindow(ListView& view)
    : view_(view), entries_(std::make_shared<const std::vector<digest::ListEntry>>()) {}

ListWindow::~ListWindow() = default;

void ListWindow::Check(digest::ListToCheck list, digest::ListCheckSettings settings) {
    Guard(view_, [&] {
        listPath_ = std::move(list.path);
        if (list.signature)
            ShowSignature(*list.signature);
        Start(std::make_unique<digest::ListCheck>(std::move(list.entries), settings));
    });
}

void ListWindow::CheckLongList(std::u16string listPath, digest::ListCheckSettings settings) {
    Guard(view_, [&] {
        listPath_ = listPath;
        reading_ = words::kReadingList;
        view_.SetReading(reading_);
        Start(std::make_unique<digest::ListCheck>(std::move(listPath), settings));
    });
}

void ListWindow::Start(std::unique_ptr<digest::ListCheck> check) {
    check_ = std::move(check);
    // Nothing the user does in the owner can change the check.
    view_.LockOwner(true);
    view_.SetTicking(true);
}

void ListWindow::Tick() {
    Guard(view_, [this] { TakeNewsAndProgress(); });
}

void ListWindow::TakeNewsAndProgress() {
    // Between updates, only the end is looked for (a lock, no change of the view).
    const auto now = std::chrono::steady_clock::now();
    if (check_ && hasEntries_ && now - lastUpdate_ < kUpdateEvery && !check_->ended())
        return;
    lastUpdate_ = now;
    TakeNews();
    if (check_)
        view_.SetProgress(int(check_->permilleDone()));
    ShowReading();
}

void ListWindow::TakeNews() {
    if (!check_)
        return;
    // Asked first: once it has ended, every change is among those taken next.
    const bool ended = check_->ended();
    if (!hasEntries_) {
        auto entries = check_->entries();
        if (!entries)
            return; // the list is being read still
        hasEntries_ = true;
        entries_ = std::move(entries);
        if (const auto signature = check_->signature())
            ShowSignature(*signature);
        states_ = digest::EntryStates(entries_->size());
        view_.RowsReset();
        reading_.clear();
        view_.SetReading(reading_);
    }
    Update(check_->TakeChanges());
    if (ended)
        Finish();
}

// A batch of news: one change of the view for all of them.
void ListWindow::Update(std::vector<std::pair<std::size_t, digest::EntryState>> changes) {
    std::size_t first = states_.size(), last = 0;
    for (auto& [row, state] : changes) {
        if (row >= states_.size())
            continue;
        states_.Set(row, std::move(state));
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (first <= last)
        view_.RowsChanged(first, last);
}

void ListWindow::CancelUnfinished() {
    std::vector<std::pair<std::size_t, digest::EntryState>> changes;
    for (std::size_t row = 0; row < states_.size(); ++row) {
        const digest::EntryOutcome outcome = states_.outcome(row);
        if (outcome == digest::EntryOutcome::Waiting || outcome == digest::EntryOutcome::Reading)
            changes.emplace_back(row, digest::EntryState{digest::EntryOutcome::Cancelled, {}});
    }
    Update(std::move(changes));
}

void ListWindow::ShowReading() {
    if (!check_ || !hasEntries_)
        return;
    std::vector<std::u16string_view> names;
    for (const std::size_t index : check_->Reading())
        if (index < entries_->size())
            names.emplace_back((*entries_)[index].name);
    std::u16string text = words::ReadingText(names);
    if (text != reading_) {
        reading_ = std::move(text);
        view_.SetReading(reading_);
    }
}

void ListWindow::Finish() {
    // The bar where the reading stopped; full only when every file was read: a cancelled check
    // says how far it went.
    const std::u16string problem = words::ListProblemText(check_->listProblem());
    const int permille = !cancelled_ && problem.empty() ? 1000 : int(check_->permilleDone());
    check_.reset(); // every thread has ended, or has been let go
    view_.SetTicking(false);
    view_.LockOwner(false);
    view_.SetProgress(permille);
    reading_.clear();
    view_.SetReading(reading_);
    // The button that stopped the check goes: the next thing to do takes its focus.
    const bool cancelHadFocus = view_.HasFocus(ListButton::Cancel);
    const bool offerReport = problem.empty();
    summaryShown_ = offerReport;
    view_.ShowEnd(offerReport ? words::SummaryText(words::TallyOf(states_), authentic_) : problem,
                  offerReport);
    if (cancelHadFocus)
        view_.Focus(offerReport ? ListButton::CopyReport : ListButton::Close);
}

// Told at once: the threads stop at their next read, and the window shows the end. A thread
// the system holds in a read (a stalled share) is let go: the rows not finished say "Annulé",
// and it ends when that read returns, with nothing left to tell.
void ListWindow::CancelClick() {
    Guard(view_, [this] { Cancel(); });
}

void ListWindow::Cancel() {
    if (!check_)
        return;
    cancelled_ = true;
    if (check_->Stop()) {
        TakeNews(); // every row as the check ended it
        return;
    }
    Update(check_->TakeChanges());
    CancelUnfinished();
    Finish();
}

void ListWindow::EscapePress() {
    Guard(view_, [this] {
        if (check_)
            Cancel();
        else
            view_.Close();
    });
}

void ListWindow::Closing() {
    Guard(view_, [this] {
        if (!check_)
            return;
        check_.reset(); // stopped as every worker stops
        view_.SetTicking(false);
        view_.LockOwner(false);
    });
}

void ListWindow::CopyReportClick() {
    Guard(view_, [this] { Copy(ReportText()); });
}

void ListWindow::CopyRows(std::vector<std::size_t> rows) {
    Guard(view_, [&] { CopyTheseRows(std::move(rows)); });
}

void ListWindow::CopyTheseRows(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::u16string lines;
    for (const std::size_t row : rows)
        if (row < states_.size())
            lines += words::ReportLine((*entries_)[row].name, states_[row]) + u'\n';
    if (!lines.empty())
        Copy(lines);
}

void ListWindow::ShowSignature(const digest::openpgp::SignatureOutcome& outcome) {
    const SignatureTone tone = ToneOf(outcome);
    signatureLine_ = LocalSignatureText(outcome);
    authentic_ = tone != SignatureTone::Invalid;
    view_.ShowSignature(signatureLine_, tone);
    view_.ShowKeyButtons(outcome.verdict == digest::openpgp::SignatureVerdict::UnknownKey);
}

void ListWindow::ImportKeyClick() {
    Guard(view_, [this] { view_.ImportKey(); });
}

void ListWindow::TrustedKeysClick() {
    Guard(view_, [this] { view_.OpenTrustedKeys(); });
}

namespace {

bool SameEntries(const std::vector<digest::ListEntry>& a, const std::vector<digest::ListEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && x.path == y.path && x.checksum == y.checksum &&
               x.algorithm == y.algorithm;
    });
}

} // namespace

// A key kept or removed: the list is read again on a worker, and its signature's new outcome
// shown, as long as the list still gives the entries checked (its signature speaks of its
// bytes as they are now).
void ListWindow::KeptKeysChanged() {
    Guard(view_, [this] {
        if (signatureLine_.empty() || listPath_.empty() || !hasEntries_)
            return;
        reverify_ = std::make_unique<Errand>(
            [this](std::function<void()> task) { view_.Post(std::move(task)); },
            [this, path = listPath_, checked = entries_]() -> std::function<void()> {
                std::optional<digest::openpgp::SignatureOutcome> outcome;
                try {
                    digest::ListReading reading =
                        digest::ReadList(path, digest::kMaxStreamedListBytes);
                    if (reading.verdict == digest::ListVerdict::List &&
                        SameEntries(digest::NamedEntries(path, reading.entries), *checked))
                        outcome = std::move(reading.signature);
                } catch (const std::exception&) {
                    // The line stays as it was.
                }
                return [this, outcome] {
                    reverify_.reset();
                    if (outcome)
                        Guard(view_, [&] { Reverified(*outcome); });
                };
            });
    });
}

void ListWindow::Reverified(const digest::openpgp::SignatureOutcome& outcome) {
    const bool wasAuthentic = authentic_;
    ShowSignature(outcome);
    if (summaryShown_ && !check_ && authentic_ != wasAuthentic)
        view_.ShowEnd(words::SummaryText(words::TallyOf(states_), authentic_), true);
}

void ListWindow::Copy(const std::u16string& text) {
    view_.SetClipboardText(text);
}

std::u16string ListWindow::NameText(std::size_t row) const {
    return row < entries_->size() ? (*entries_)[row].name : std::u16string();
}

std::u16string ListWindow::ResultText(std::size_t row) const {
    return row < states_.size() ? words::ResultText(states_[row]) : std::u16string();
}

std::u16string ListWindow::ReportText() const {
    return words::ReportText(*entries_, states_, signatureLine_, authentic_);
}

} // namespace behaviour
