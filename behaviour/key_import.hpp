#pragma once

#include "behaviour/errand.hpp"
#include "behaviour/error_box.hpp"
#include "behaviour/question_box.hpp"
#include "digest/openpgp_store.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace behaviour {

// How the names of OpenPGP key files end: ".asc", ".gpg", ".pgp", ".key".
std::span<const std::u16string_view> KeyFileSuffixes();
// Whether a file dropped on the main window is a key file to import rather than a file to check:
// its name ends with one of KeyFileSuffixes, whatever the case.
bool IsKeyFileName(const std::u16string& path);

// What importing a key file asks of the window it starts from. Called on the window's thread,
// except Post, which any thread may call.
class KeyImportView : public ErrorBox, public QuestionBox {
  public:
    // Runs the task later on the window's thread; never once the import's view is gone.
    virtual void Post(std::function<void()> task) = 0;
    // The open-file dialog, modal, showing key files (key_texts::KeyFilePatterns) and any file:
    // the chosen file's full path, nothing when cancelled.
    virtual std::optional<std::u16string> ChooseKeyFile() = 0;
    // The import is over: the view may let it go, once this call has returned.
    virtual void Finished() = 0;
};

// The import of the keys of one key file, whatever draws it: the file is read on a worker, then
// each key is shown by its name and whole fingerprint and kept only if the user says "Oui"; a
// file that holds no key says why. Keys kept are told to every KeptKeysListener.
class KeyImport {
  public:
    explicit KeyImport(KeyImportView& view);
    ~KeyImport();
    KeyImport(const KeyImport&) = delete;
    KeyImport& operator=(const KeyImport&) = delete;

    // "Importer une clé…": the file chosen in the dialog; nothing when it is cancelled.
    void ChooseFile();
    // A key file named from outside (a drop).
    void Start(const std::u16string& path);

  private:
    struct Reading {
        digest::openpgp::KeyFileReading keys;
        std::vector<bool> keptAlready;
        std::exception_ptr error;
    };
    template <typename Do> void Step(Do step);
    void Read(const std::u16string& path);
    void Offer(const Reading& reading);
    void Answered(bool yes, const std::vector<digest::openpgp::KeyDescription>& keys);
    void Keep(std::vector<digest::openpgp::KeyDescription> keys);
    void Finish();

    KeyImportView& view_;
    std::unique_ptr<Errand> errand_;
    // Whether the import is still there when the question is answered.
    std::shared_ptr<KeyImport*> self_;
};

// Told on the window's thread when the kept keys change (a key imported or removed, in any
// window): the trusted keys' window lists them again. Listens from its making to its end.
class KeptKeysListener {
  public:
    KeptKeysListener();
    virtual ~KeptKeysListener();
    KeptKeysListener(const KeptKeysListener&) = delete;
    KeptKeysListener& operator=(const KeptKeysListener&) = delete;

    virtual void KeptKeysChanged() = 0;
};
// On the window's thread, after the store has changed.
void TellKeptKeysChanged();

} // namespace behaviour
