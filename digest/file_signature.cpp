/*
 * Verifies a detached signature from bytes that another read supplies. Beside loads the signature
 * and the keys, Feed wraps the shared verifier as a HashContext for that read, and Finish asks the
 * verifier for the outcome once the bytes have gone through. A null verifier_ marks a signature
 * that was found but could not be read, and both Feed and Finish test for it.
 */
#include "digest/file_signature.hpp"

#include "digest/openpgp_file.hpp"
#include "digest/openpgp_limits.hpp"
#include "digest/openpgp_signature_files.hpp"
#include "digest/openpgp_store.hpp"

#include <exception>

namespace digest {

namespace {

class VerifierFeed : public HashContext {
  public:
    VerifierFeed(std::shared_ptr<openpgp::SignatureVerifier> verifier,
                 std::shared_ptr<const openpgp::Keyring> keys)
        : keys_(std::move(keys)), verifier_(std::move(verifier)) {}
    void Update(const unsigned char* data, std::size_t size) override {
        verifier_->Update(data, size);
    }
    // Empty because the result is no digest: the outcome comes from FileSignature::Finish, through
    // the same verifier.
    std::vector<unsigned char> Final() override { return {}; }

  private:
    // The keys outlive the verifier that reads them, whoever lets go last.
    std::shared_ptr<const openpgp::Keyring> keys_;
    // Declared after keys_, since members are destroyed in reverse order.
    std::shared_ptr<openpgp::SignatureVerifier> verifier_;
};

} // namespace

std::optional<FileSignature> FileSignature::Beside(const std::u16string& path) {
    const auto signaturePath = openpgp::SignatureBeside(path);
    if (!signaturePath)
        return std::nullopt;
    FileSignature signature;
    std::optional<std::string> bytes;
    try {
        bytes = openpgp::ReadSmallFile(*signaturePath, openpgp::kMaxSignatureFileBytes);
    } catch (const std::exception&) {
        // Unreadable or too large: told as a signature that cannot be read.
    }
    // Not nullopt, which would mean that no signature lies beside the file.
    if (!bytes)
        return signature;
    signature.keys_ = openpgp::SharedTrustedKeys();
    signature.verifier_ = std::make_shared<openpgp::SignatureVerifier>(*bytes, *signature.keys_);
    return signature;
}

std::unique_ptr<HashContext> FileSignature::Feed() {
    if (!verifier_)
        return nullptr;
    return std::make_unique<VerifierFeed>(verifier_, keys_);
}

openpgp::SignatureOutcome FileSignature::Finish() {
    if (!verifier_)
        return openpgp::SignatureOutcome{}; // Unreadable
    return verifier_->Finish(openpgp::Now());
}

} // namespace digest
