#pragma once

#include "digest/openpgp_keyring.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Verifying OpenPGP signatures against trusted keys: a detached signature fed its data in
// chunks, a whole small file, and a clear-signed text. Outcomes are values; the windows word them.
namespace digest::openpgp {

enum class SignatureVerdict {
    Valid,
    Bad,              // the data is not what was signed
    Tampered,         // a clear-signed message's framing altered: text outside, a header, a lying Hash:
    UnknownKey,       // no trusted key of that issuer
    ExpiredKey,       // the key (or subkey) had expired when it signed
    ExpiredSignature, // the signature's own life has ended
    Revoked,          // the key (or subkey) was revoked
    WeakHash,         // SHA-1: mathematically right, never "valid"
    Unsupported,      // see SignatureOutcome::unsupported
    Unreadable,       // no signature could be read
};

enum class Unsupported {
    None,
    Format,       // a signature of version 3, 5 or 6
    Hash,         // MD5, RIPEMD-160 or an unknown hash
    KeyAlgorithm, // an algorithm, curve or size this reader refuses (RSA below 2048 bits)
    Signature,    // a critical subpacket unknown to this reader
};

struct SignatureOutcome {
    SignatureVerdict verdict = SignatureVerdict::Unreadable;
    Unsupported unsupported = Unsupported::None;
    // The signer, when a trusted key was found: from its primary user id, UTF-8.
    std::string name;
    std::string email;
    // The primary key's whole fingerprint, 40 hexadecimal digits; for UnknownKey the issuer's
    // fingerprint when the signature gives it, else empty.
    std::string fingerprint;
    // UnknownKey without a fingerprint: the issuer's key id, 16 hexadecimal digits.
    std::string keyId;
    // Where the key came from: a package ("debian-keyring"), or empty for the user's own keys.
    std::string package;
    std::int64_t signedAt = 0;  // seconds since 1970 (UTC)
    std::int64_t expiredAt = 0; // ExpiredKey and ExpiredSignature
    std::int64_t revokedAt = 0; // Revoked
    int hashAlgorithm = 0;      // the signature's (OpenPGP's numbering)
    // Bad, on data holding CR LF with a binary signature: the line ends were likely changed
    // (a transfer in text mode).
    bool lineEndsLikelyChanged = false;
};

// A detached signature's check, made from the signature file before the data is read, then fed
// the data's bytes in order, chunk by chunk, then finished. Every signature of the file (up to
// kMaxSignaturesVerified) is tried; the best outcome is given.
class SignatureVerifier {
  public:
    // signatureFile: the bytes of a ".sig", ".sign", ".gpg" or ".asc" file, armoured or binary.
    // trusted must outlive the verifier.
    SignatureVerifier(std::string_view signatureFile, const Keyring& trusted);
    ~SignatureVerifier();
    SignatureVerifier(SignatureVerifier&&) noexcept;
    SignatureVerifier& operator=(SignatureVerifier&&) noexcept;

    void Update(const unsigned char* data, std::size_t size);
    void Update(std::string_view data) {
        Update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    }
    // now: seconds since 1970, for the signature's own expiry.
    SignatureOutcome Finish(std::int64_t now);

  private:
    friend struct ClearSignedAccess;
    struct State;
    std::unique_ptr<State> state_;
};

// A detached signature over a whole small file (a list).
SignatureOutcome VerifyDetached(std::string_view signatureFile, std::string_view data,
                                const Keyring& trusted, std::int64_t now);

struct ClearSignedOutcome {
    // Exactly the signed text, dash-unescaped (as ClearSigned::text): the only text that may
    // give entries, whatever the verdict.
    std::string text;
    SignatureOutcome outcome;
};

// A clear-signed message's text and verdict; nothing when the bytes are no clear-signed
// message (LooksClearSigned tells beforehand).
std::optional<ClearSignedOutcome> VerifyClearSigned(std::string_view bytes, const Keyring& trusted,
                                                    std::int64_t now);

// The present time as the verifications take it.
std::int64_t Now();

} // namespace digest::openpgp
