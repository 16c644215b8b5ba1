#pragma once

#include "behaviour/errand.hpp"
#include "behaviour/key_import.hpp"
#include "behaviour/trusted_keys_view.hpp"
#include "digest/openpgp_store.hpp"

#include <memory>
#include <string>
#include <vector>

namespace behaviour {

// The small window of the keys the user trusts, whatever draws it: the kept keys listed by
// name and whole fingerprint, the selected one removed once the user says "Oui", a key file
// imported; the distributions' keyrings named in one line, never listed as removable. The store
// is read and changed on a worker, and read again whenever it changes, from any window.
class TrustedKeysWindow : private KeptKeysListener {
  public:
    explicit TrustedKeysWindow(TrustedKeysView& view);
    ~TrustedKeysWindow() override;

    // The window is shown: its keys are read.
    void Open();
    // What the front-end reports.
    void SelectionChanged();
    void RemoveKeyClick();
    void ImportKeyClick();
    void EscapePress();

    // The kept keys as last read.
    const std::vector<digest::openpgp::KeyDescription>& keys() const { return keys_; }
    // Whether the store is being read or changed.
    bool busy() const { return load_ != nullptr || change_ != nullptr; }

  private:
    void KeptKeysChanged() override;
    void Load();
    void Show(std::vector<digest::openpgp::KeyDescription> keys);
    void Remove(const std::string& fingerprint);
    std::unique_ptr<Errand> Run(Errand::Work work);

    TrustedKeysView& view_;
    std::vector<digest::openpgp::KeyDescription> keys_;
    std::unique_ptr<Errand> load_, change_;
    std::shared_ptr<TrustedKeysWindow*> self_; // whether the window is there for an answer
};

} // namespace behaviour
