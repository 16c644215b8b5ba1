#pragma once

#include "digest/hash_context.hpp"
#include "digest/openpgp_keyring.hpp"
#include "digest/openpgp_verify.hpp"

#include <memory>
#include <optional>
#include <string>

namespace digest {

// The detached signature beside a file that is checked (image.iso.sig, image.iso.asc …),
// verified from the bytes of the check's own read rather than in a second one. Reads the
// signature and the trusted keys: for a worker thread.
class FileSignature {
  public:
    // Nothing when no signature lies beside the file (openpgp::SignatureBeside).
    static std::optional<FileSignature> Beside(const std::u16string& path);

    // What the read feeds every byte of the file to, once; nothing when the signature could not
    // be read (Finish says so).
    std::unique_ptr<HashContext> Feed();
    // After the read: the outcome. Unreadable when the signature could not be read.
    openpgp::SignatureOutcome Finish();

  private:
    FileSignature() = default;

    // Shared with what Feed gives: a reading thread let go keeps them alive.
    std::shared_ptr<const openpgp::Keyring> keys_;
    std::shared_ptr<openpgp::SignatureVerifier> verifier_;
};

} // namespace digest
