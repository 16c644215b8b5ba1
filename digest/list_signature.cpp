#include "digest/list_signature.hpp"

#include "digest/openpgp_file.hpp"
#include "digest/openpgp_limits.hpp"
#include "digest/openpgp_signature_files.hpp"
#include "digest/openpgp_store.hpp"

#include <exception>

namespace digest {

namespace {

// Lines of comments before a list's first entry are held at most this long before a detached
// signature's verifier takes them: the bytes of a file not yet judged cost no more.
constexpr std::size_t kMostHeldBytes = 1u << 20;

} // namespace

ListSignature::ListSignature(std::u16string listPath) : listPath_(std::move(listPath)) {}

ListSignature::~ListSignature() = default;

void ListSignature::Take(std::string_view bytes, const ChecksumListParser& parser) {
    if (detached_) {
        detached_->Update(bytes);
        return;
    }
    if (judged_ && !clearSigned_)
        return; // a plain list with no signature beside it
    if (tooLarge_)
        return;
    held_.append(bytes);
    if (clearSigned_ || parser.clearSigned()) {
        clearSigned_ = judged_ = true;
        // Too large to be verified: no text, and the signature fails.
        if (held_.size() > openpgp::kMaxClearSignedBytes) {
            tooLarge_ = true;
            held_.clear();
            held_.shrink_to_fit();
        }
        return;
    }
    if (parser.startedAsList() || held_.size() > kMostHeldBytes)
        StartDetached();
}

void ListSignature::StartDetached() {
    judged_ = true;
    std::string list = std::move(held_);
    held_.clear();
    const auto signaturePath = openpgp::SignatureBeside(listPath_);
    if (!signaturePath)
        return;
    std::optional<std::string> signature;
    try {
        signature = openpgp::ReadSmallFile(*signaturePath, openpgp::kMaxSignatureFileBytes);
    } catch (const std::exception&) {
        // Unreadable or too large: told as a signature that cannot be read.
    }
    if (!signature) {
        unreadableSignature_ = true;
        return;
    }
    keys_ = openpgp::SharedTrustedKeys();
    detached_.emplace(*signature, *keys_);
    detached_->Update(list);
}

std::optional<ListSignature::Verified> ListSignature::Finish(const ChecksumListParser& parser) {
    if (clearSigned_ || parser.clearSigned()) {
        Verified verified;
        if (tooLarge_) {
            verified.outcome.verdict = openpgp::SignatureVerdict::Tampered;
            verified.signedText.emplace();
            return verified;
        }
        keys_ = openpgp::SharedTrustedKeys();
        auto message = openpgp::VerifyClearSigned(held_, *keys_, openpgp::Now());
        if (!message) { // armour with no signature block at all
            verified.outcome.verdict = openpgp::SignatureVerdict::Tampered;
            verified.signedText.emplace();
            return verified;
        }
        verified.outcome = std::move(message->outcome);
        verified.signedText = std::move(message->text);
        return verified;
    }
    if (!judged_) // a list whose only entry ended with the text
        StartDetached();
    if (unreadableSignature_) {
        Verified verified;
        verified.outcome.verdict = openpgp::SignatureVerdict::Unreadable;
        return verified;
    }
    if (!detached_)
        return std::nullopt;
    Verified verified;
    verified.outcome = detached_->Finish(openpgp::Now());
    return verified;
}

} // namespace digest
