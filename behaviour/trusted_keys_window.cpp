/*
 * Drives the window that lists the kept keys: it loads them, shows them as rows and removes the
 * selected one after a question. The store is read and changed in an Errand's work, and the
 * function that work returns updates keys_ and the view. Rows share the indexes of keys_, so a
 * selected row is looked up there. A removal ends by announcing the change, and KeptKeysChanged
 * loads the list again. While change_ is set, no second removal starts.
 */
#include "behaviour/trusted_keys_window.hpp"

#include "behaviour/key_texts.hpp"
#include "behaviour/signature_texts.hpp"
#include "digest/openpgp_keyring.hpp"

#include <algorithm>
#include <exception>

namespace behaviour {

namespace {

namespace pgp = digest::openpgp;

// The packages whose keyrings are trusted where installed, each once.
std::vector<std::string> KeyringPackages() {
    std::vector<std::string> packages;
    for (const pgp::SystemKeyringFile& file : pgp::SystemKeyringFiles())
        if (std::find(packages.begin(), packages.end(), file.package) == packages.end())
            packages.push_back(file.package);
    return packages;
}

} // namespace

TrustedKeysWindow::TrustedKeysWindow(TrustedKeysView& view)
    : view_(view), self_(std::make_shared<TrustedKeysWindow*>(this)) {}

TrustedKeysWindow::~TrustedKeysWindow() = default;

void TrustedKeysWindow::Open() {
    Guard(view_, [this] {
        view_.ShowSystemKeyrings(key_texts::SystemKeyringsText(KeyringPackages()));
        // No key is loaded yet; Show enables the button through SelectionChanged once a row is
        // selected.
        view_.SetRemoveEnabled(false);
        Load();
    });
}

std::unique_ptr<Errand> TrustedKeysWindow::Run(Errand::Work work) {
    return std::make_unique<Errand>(
        [this](std::function<void()> task) { view_.Post(std::move(task)); }, std::move(work));
}

// The store's files are read on a worker: the user's data folder may be on a share.
void TrustedKeysWindow::Load() {
    load_ = Run([this]() -> std::function<void()> {
        std::vector<pgp::KeyDescription> keys;
        std::exception_ptr error;
        try {
            keys = pgp::KeptKeys();
        } catch (...) {
            // An exception does not cross threads by itself, so it is carried along and rethrown
            // inside the Guard, which shows it. After a failed load, keys_ and the rows stay as
            // they were.
            error = std::current_exception();
        }
        return [this, keys = std::move(keys), error]() mutable {
            load_.reset();
            Guard(view_, [&] {
                if (error)
                    std::rethrow_exception(error);
                Show(std::move(keys));
            });
        };
    });
}

// The selection stays on the key it was on, while that key is still kept.
void TrustedKeysWindow::Show(std::vector<pgp::KeyDescription> keys) {
    std::string selected;
    // Read before keys_ is replaced, since the row indexes the old list. With A, B and C kept and
    // C selected, a reload without A finds C again at row 1.
    if (const auto row = view_.SelectedRow(); row && *row < keys_.size())
        selected = keys_[*row].fingerprint;
    keys_ = std::move(keys);
    std::vector<std::u16string> rows;
    std::optional<std::size_t> selectedRow;
    for (const pgp::KeyDescription& key : keys_) {
        if (key.fingerprint == selected)
            selectedRow = rows.size();
        rows.push_back(KeyText(key));
    }
    view_.ShowKeys(key_texts::KeysCaption(keys_.size()), rows, selectedRow);
    SelectionChanged();
}

void TrustedKeysWindow::SelectionChanged() {
    Guard(view_, [this] {
        const auto row = view_.SelectedRow();
        view_.SetRemoveEnabled(row && *row < keys_.size() && !change_);
    });
}

void TrustedKeysWindow::RemoveKeyClick() {
    Guard(view_, [this] {
        const auto row = view_.SelectedRow();
        if (!row || *row >= keys_.size() || change_)
            return;
        const pgp::KeyDescription key = keys_[*row];
        // The answer may come after the list was reloaded or the window destroyed: the fingerprint
        // names the key whatever its row has become, and the weak pointer no longer locks once
        // self_ is gone.
        view_.Ask(std::u16string(key_texts::kRemoveTitle), key_texts::RemoveQuestion(key),
                  [self = std::weak_ptr<TrustedKeysWindow*>(self_),
                   fingerprint = key.fingerprint](bool yes) {
                      const auto alive = self.lock();
                      if (!alive || !yes)
                          return;
                      TrustedKeysWindow& window = **alive;
                      Guard(window.view_, [&] { window.Remove(fingerprint); });
                  });
    });
}

void TrustedKeysWindow::Remove(const std::string& fingerprint) {
    // Tested again, as another removal may have started while the question was open.
    if (change_)
        return;
    view_.SetRemoveEnabled(false);
    change_ = Run([this, fingerprint]() -> std::function<void()> {
        std::exception_ptr error;
        try {
            pgp::RemoveKey(fingerprint);
        } catch (...) {
            error = std::current_exception();
        }
        return [this, error] {
            // Released first, since SelectionChanged keeps the button disabled while change_ is
            // set.
            change_.reset();
            Guard(view_, [&] {
                // Told even when the removal failed: the reload ends in SelectionChanged, which
                // can enable the button again.
                TellKeptKeysChanged(); // this window among the others: it reads them again
                if (error)
                    std::rethrow_exception(error);
            });
        };
    });
}

void TrustedKeysWindow::ImportKeyClick() {
    Guard(view_, [this] { view_.ImportKey(); });
}

void TrustedKeysWindow::EscapePress() {
    Guard(view_, [this] { view_.Close(); });
}

void TrustedKeysWindow::KeptKeysChanged() {
    Guard(view_, [this] { Load(); });
}

} // namespace behaviour
