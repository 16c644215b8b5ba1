/*
 * Leads an import of public keys from the choice of a file to the keeping of its keys, and tells
 * listeners when the kept keys may have changed. Start launches Read, whose result comes back to
 * Offer; the answer to its question goes to Answered, which launches Keep or ends the import. Read
 * and Keep do their slow work in an Errand held in errand_, and what follows it is posted to the
 * window's thread. Refusal, failure and success all end in Finish.
 */
#include "behaviour/key_import.hpp"

#include "behaviour/key_texts.hpp"
#include "behaviour/signature_texts.hpp"
#include "digest/text_rules.hpp"

#include <algorithm>
#include <array>

namespace behaviour {

namespace {

namespace pgp = digest::openpgp;

constexpr std::array<std::u16string_view, 4> kKeySuffixes = {u".asc", u".gpg", u".pgp", u".key"};

// The window's thread only.
std::vector<KeptKeysListener*>& Listeners() {
    // Made at the first call, so a listener constructed during static initialisation already finds
    // the list.
    static std::vector<KeptKeysListener*> listeners;
    return listeners;
}

// The error box of an error caught on a worker.
void Report(ErrorBox& box, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        ReportError(box, caught);
    } catch (...) {
        ReportMessage(box, u"Erreur inconnue");
    }
}

} // namespace

std::span<const std::u16string_view> KeyFileSuffixes() {
    return kKeySuffixes;
}

bool IsKeyFileName(const std::u16string& path) {
    const std::u16string name = digest::LowerAscii(digest::FileNamePart(path));
    return std::any_of(kKeySuffixes.begin(), kKeySuffixes.end(), [&](std::u16string_view suffix) {
        // The strict comparison asks for something before the suffix: "Key.ASC" matches, a file
        // named just ".asc" does not.
        return name.size() > suffix.size() && name.ends_with(suffix);
    });
}

KeyImport::KeyImport(KeyImportView& view)
    : view_(view), self_(std::make_shared<KeyImport*>(this)) {}

KeyImport::~KeyImport() = default;

void KeyImport::ChooseFile() {
    std::optional<std::u16string> path;
    Guard(view_, [&] { path = view_.ChooseKeyFile(); });
    // A cancelled choice and an error while choosing both leave path empty, and both end the
    // import.
    if (path)
        Start(*path);
    else
        Finish();
}

void KeyImport::Start(const std::u16string& path) {
    Step([&] { Read(path); });
}

// Runs a step that goes on on a worker; one that fails ends the import, its error told.
template <typename Do> void KeyImport::Step(Do step) {
    // Guard lets no exception out, so this flag is the only sign that the step failed. When it
    // succeeded, Finish is left to what the step set going.
    bool started = false;
    Guard(view_, [&] {
        step();
        started = true;
    });
    if (!started)
        Finish();
}

// On a worker: the file may lie on a share that answers slowly, or not at all.
void KeyImport::Read(const std::u16string& path) {
    // The worker may outlive this object, so the work uses only its own copies. `this` serves the
    // post function and the returned task alone, and the errand runs neither once it is gone.
    errand_ = std::make_unique<Errand>(
        [this](std::function<void()> task) { view_.Post(std::move(task)); },
        [this, path]() -> std::function<void()> {
            Reading reading;
            try {
                reading.keys = pgp::ReadKeyFile(path);
                const std::vector<pgp::KeyDescription> kept = pgp::KeptKeys();
                // One entry for each key, in the same order: keptAlready[i] tells whether the
                // fingerprint of keys[i] is in the store.
                for (const pgp::KeyDescription& key : reading.keys.keys)
                    reading.keptAlready.push_back(
                        std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
                            return k.fingerprint == key.fingerprint;
                        }));
            } catch (...) {
                reading.error = std::current_exception();
            }
            return [this, reading = std::move(reading)] { Offer(reading); };
        });
}

void KeyImport::Offer(const Reading& reading) {
    // This runs inside a task the errand posted. The task owns the reading and shares the channel,
    // so both outlast the errand.
    errand_.reset();
    if (reading.error) {
        Report(view_, reading.error);
        Finish();
        return;
    }
    if (reading.keys.problem != pgp::KeyFileProblem::None) {
        ReportMessage(view_, KeyFileProblemText(reading.keys.problem));
        Finish();
        return;
    }
    Step([&] {
        view_.Ask(std::u16string(key_texts::kImportTitle),
                  key_texts::ImportQuestion(reading.keys.keys, reading.keptAlready),
                  [self = std::weak_ptr<KeyImport*>(self_), keys = reading.keys.keys](bool yes) {
                      if (const auto alive = self.lock())
                          (*alive)->Answered(yes, keys);
                  });
    });
}

void KeyImport::Answered(bool yes, const std::vector<pgp::KeyDescription>& keys) {
    if (yes)
        Step([&] { Keep(keys); });
    else
        Finish();
}

// On a worker too: the user's data folder may be on a share as well.
void KeyImport::Keep(std::vector<pgp::KeyDescription> keys) {
    errand_ = std::make_unique<Errand>(
        [this](std::function<void()> task) { view_.Post(std::move(task)); },
        [this, keys = std::move(keys)]() -> std::function<void()> {
            std::exception_ptr error;
            try {
                for (const pgp::KeyDescription& key : keys)
                    pgp::KeepKey(key);
            } catch (...) {
                error = std::current_exception();
            }
            return [this, error] {
                // Released before Finish, so that no errand is held when the view learns of the
                // end.
                errand_.reset();
                TellKeptKeysChanged(); // some may have been kept before an error
                if (error)
                    Report(view_, error);
                Finish();
            };
        });
}

void KeyImport::Finish() {
    view_.Finished();
}

KeptKeysListener::KeptKeysListener() {
    Listeners().push_back(this);
}

KeptKeysListener::~KeptKeysListener() {
    std::erase(Listeners(), this);
}

void TellKeptKeysChanged() {
    // A copy: a listener may come or go meanwhile.
    const std::vector<KeptKeysListener*> listeners = Listeners();
    // Each pointer is looked up in the live list before use, as an earlier listener's call may
    // have destroyed it. One registered during the loop is not called this time.
    for (KeptKeysListener* listener : listeners)
        if (std::find(Listeners().begin(), Listeners().end(), listener) != Listeners().end())
            listener->KeptKeysChanged();
}

} // namespace behaviour
