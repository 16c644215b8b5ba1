/*
 * Checks detached and clear-signed data against a keyring and reduces the signatures found to one
 * outcome. The constructor reads the signature file at once and sorts its signatures into refused,
 * with a verdict, or pending, with a hasher. Update feeds data to the hashers, so they must all
 * exist before the first byte; Finish then looks up keys, has Judge test each match and keeps the
 * best outcome. VerifyClearSigned takes the same path with a state set up by ClearSignedAccess.
 * The verifier keeps a plain pointer to the keyring, which must outlive it.
 */
#include "digest/openpgp_verify.hpp"

#include "digest/openpgp_armour.hpp"
#include "digest/openpgp_limits.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace digest::openpgp {

namespace {

// Lower is better. One valid signature outweighs failed ones beside it, and a verdict about a
// known key outweighs UnknownKey: Bad (5) beside UnknownKey (7) gives Bad. The final return covers
// a value outside the enumeration.
int Rank(SignatureVerdict verdict) {
    switch (verdict) {
    case SignatureVerdict::Valid: return 0;
    case SignatureVerdict::WeakHash: return 1;
    case SignatureVerdict::ExpiredSignature: return 2;
    case SignatureVerdict::ExpiredKey: return 3;
    case SignatureVerdict::Revoked: return 4;
    case SignatureVerdict::Bad: return 5;
    case SignatureVerdict::Tampered: return 6;
    case SignatureVerdict::UnknownKey: return 7;
    case SignatureVerdict::Unsupported: return 8;
    case SignatureVerdict::Unreadable: return 9;
    }
    return 9;
}

SignatureOutcome Better(SignatureOutcome a, SignatureOutcome b) {
    return Rank(b.verdict) < Rank(a.verdict) ? b : a;
}

SignatureOutcome Refused(SignatureVerdict verdict, Unsupported what = Unsupported::None) {
    SignatureOutcome outcome;
    outcome.verdict = verdict;
    outcome.unsupported = what;
    return outcome;
}

const char* HashHeaderName(int hashId) {
    switch (hashId) {
    case kMd5: return "MD5";
    case kSha1: return "SHA1";
    case kRipemd160: return "RIPEMD160";
    case kSha256: return "SHA256";
    case kSha384: return "SHA384";
    case kSha512: return "SHA512";
    case kSha224: return "SHA224";
    default: return "";
    }
}

// hasher is an index, not a pointer, because HasherFor can move the hashers as the vector grows.
struct Pending {
    Signature signature;
    std::size_t hasher = 0;
};

} // namespace

struct SignatureVerifier::State {
    const Keyring* trusted = nullptr;
    std::vector<Pending> pending;
    std::vector<Hasher> hashers;
    std::vector<bool> textHashers; // line ends made CR LF before hashing
    std::vector<SignatureOutcome> refused; // signatures judged before any data
    bool canonicalGiven = false;           // the data is already in its canonical form
    bool sawCrLf = false;
    bool lastWasCr = false;     // of the data as given
    bool textLastWasCr = false; // of the data as the text hashers saw it
    std::string textBuffer;

    // Signatures with the same hash and text mode share one hasher, so the data is hashed once for
    // them.
    std::size_t HasherFor(int hashId, bool text) {
        for (std::size_t i = 0; i < hashers.size(); ++i)
            if (hashers[i].hashId() == hashId && textHashers[i] == text)
                return i;
        hashers.emplace_back(hashId);
        textHashers.push_back(text);
        return hashers.size() - 1;
    }

    void Read(std::string_view file) {
        std::string binary;
        if (file.size() > kMaxSignatureFileBytes) {
            refused.push_back(Refused(SignatureVerdict::Unreadable));
            return;
        }
        if (LooksArmoured(file)) {
            auto decoded = Dearmour(file, "SIGNATURE");
            if (!decoded) {
                refused.push_back(Refused(SignatureVerdict::Unreadable));
                return;
            }
            binary = std::move(*decoded);
            file = binary;
        }
        std::vector<Packet> packets;
        try {
            // Room for 64 packets, since others may stand between the signatures; one more makes
            // the whole file Unreadable.
            packets = ReadPackets(file, 4 * kMaxSignaturesVerified);
        } catch (const Malformed&) {
            refused.push_back(Refused(SignatureVerdict::Unreadable));
            return;
        }
        std::size_t signatures = 0;
        for (const Packet& packet : packets) {
            // Only signature packets are counted, as || stops at the first test; those after the
            // sixteenth are ignored.
            if (packet.tag != kSignaturePacket || ++signatures > kMaxSignaturesVerified)
                continue;
            Signature signature;
            try {
                signature = ParseSignature(packet.body);
            } catch (const Malformed&) {
                refused.push_back(Refused(SignatureVerdict::Unreadable));
                continue;
            }
            SignatureOutcome outcome;
            outcome.hashAlgorithm = signature.hashAlgorithm;
            if (signature.version != 4) {
                refused.push_back(Refused(SignatureVerdict::Unsupported, Unsupported::Format));
            } else if (signature.type != kBinarySignature && signature.type != kTextSignature) {
                // A key's signature, or the like: no signature of data.
                refused.push_back(Refused(SignatureVerdict::Unreadable));
            } else if (signature.hashAlgorithm == kMd5 || signature.hashAlgorithm == kRipemd160 ||
                       !HashKnown(signature.hashAlgorithm)) {
                auto refusal = Refused(SignatureVerdict::Unsupported, Unsupported::Hash);
                refusal.hashAlgorithm = signature.hashAlgorithm;
                refused.push_back(refusal);
            } else if (!signature.created) {
                // Judge and Finish read created without a test, which this branch makes valid for
                // the pending signatures.
                refused.push_back(Refused(SignatureVerdict::Unreadable));
            } else {
                // Canonical text needs no conversion, so it goes to a plain hasher even for a text
                // signature.
                const bool text = signature.type == kTextSignature && !canonicalGiven;
                const std::size_t hasher = HasherFor(signature.hashAlgorithm, text);
                pending.push_back({std::move(signature), hasher});
            }
        }
        if (pending.empty() && refused.empty())
            refused.push_back(Refused(SignatureVerdict::Unreadable));
    }

    void Update(const unsigned char* data, std::size_t size) {
        // With no signature left to check, the data is not hashed; the size test protects data[0]
        // and data[size - 1].
        if (pending.empty() || size == 0)
            return;
        // Only a hint for Judge, so the search ends at the first CR LF. A pair split over two
        // calls is caught by lastWasCr.
        if (!sawCrLf) {
            if (lastWasCr && data[0] == '\n')
                sawCrLf = true;
            const unsigned char* at = data;
            const unsigned char* end = data + size;
            while (!sawCrLf && (at = static_cast<const unsigned char*>(
                                    std::memchr(at, '\r', static_cast<std::size_t>(end - at))))) {
                if (at + 1 < end && at[1] == '\n')
                    sawCrLf = true;
                ++at;
            }
            lastWasCr = data[size - 1] == '\r';
        }
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        bool anyText = false;
        for (std::size_t i = 0; i < hashers.size(); ++i) {
            if (textHashers[i])
                anyText = true;
            else
                hashers[i].Update(bytes);
        }
        if (!anyText)
            return;
        // Text signatures: every line end becomes CR LF.
        textBuffer.clear();
        // A lone LF gets a CR before it, and a CR without LF gets one when the next byte comes: "a
        // LF b" and "a CR b" both become "a CR LF b", while "a CR LF b" stays. textLastWasCr
        // carries this over to the next call.
        for (const char c : bytes) {
            if (c == '\n' && !textLastWasCr)
                textBuffer.push_back('\r');
            else if (c != '\n' && textLastWasCr)
                textBuffer.push_back('\n');
            textBuffer.push_back(c);
            textLastWasCr = c == '\r';
        }
        for (std::size_t i = 0; i < hashers.size(); ++i)
            if (textHashers[i])
                hashers[i].Update(textBuffer);
    }

    SignatureOutcome Judge(const Pending& pending, const Keyring::Match& match, std::int64_t now) {
        const Signature& signature = pending.signature;
        const EvaluatedKey key = Evaluate(match.entry->block);
        // signer refers into key, so key must stay alive and unmoved until the return.
        const KeyState& signer = match.subkey < 0
                                     ? key.primary
                                     : key.subkeys[static_cast<std::size_t>(match.subkey)];
        SignatureOutcome outcome;
        outcome.name = key.name;
        outcome.email = key.email;
        outcome.fingerprint = HexFingerprint(match.entry->block.primary.fingerprint);
        outcome.package = match.entry->package;
        outcome.signedAt = *signature.created;
        outcome.hashAlgorithm = signature.hashAlgorithm;
        // Returns a copy of outcome as filled so far, so details such as revokedAt must be set
        // before the call.
        auto judged = [&](SignatureVerdict verdict) {
            outcome.verdict = verdict;
            return outcome;
        };
        if (!KeyUsable(signer.key->material)) {
            outcome.unsupported = Unsupported::KeyAlgorithm;
            return judged(SignatureVerdict::Unsupported);
        }
        if (signature.unknownCritical) {
            outcome.unsupported = Unsupported::Signature;
            return judged(SignatureVerdict::Unsupported);
        }
        // Adds the signature's own trailer to the hash of the data. Several signatures and matches
        // may use this hasher, so the call has to leave its running state as it was.
        const std::string digest = hashers[pending.hasher].DigestWith(HashTrailer(signature));
        // The two-byte prefix is a cheap test that spares the public-key operation when the digest
        // is already wrong.
        const bool prefixMatches =
            static_cast<unsigned char>(digest[0]) == signature.hashPrefix[0] &&
            static_cast<unsigned char>(digest[1]) == signature.hashPrefix[1];
        if (!prefixMatches || !VerifyDigest(signer.key->material, signature, digest)) {
            // A binary signature covers the exact bytes, so CR LF in data that fails suggests its
            // line ends were converted.
            outcome.lineEndsLikelyChanged = signature.type == kBinarySignature && sawCrLf;
            return judged(SignatureVerdict::Bad);
        }
        // A key the primary key does not bind (or a subkey without its back-signature) is no
        // key of this publisher's.
        if (!key.primary.bound || !signer.bound || !signer.canSign)
            return judged(SignatureVerdict::UnknownKey);
        const std::uint32_t signedAt = *signature.created;
        // Both count, as a subkey falls with its primary; when the primary signed, both pointers
        // name the same state. Revocation goes first, so it is reported even for an expired key.
        for (const KeyState* state : {&key.primary, &signer}) {
            if (state->revocation && state->revocation->Voids(signedAt)) {
                outcome.revokedAt = state->revocation->time;
                return judged(SignatureVerdict::Revoked);
            }
        }
        // Expiry is measured at the signing time, not now: a key that expires at 2000 still covers
        // a signature made at 1999, but not one made at 2000. A key created after the signing time
        // cannot have made the signature, hence Bad.
        for (const KeyState* state : {&key.primary, &signer}) {
            if (state->expires != 0 && state->expires <= signedAt) {
                outcome.expiredAt = state->expires;
                return judged(SignatureVerdict::ExpiredKey);
            }
            if (state->key->created > signedAt)
                return judged(SignatureVerdict::Bad);
        }
        // Computed in 64 bits: 4000000000 + 1000000000 is more than 32 bits hold and would wrap to
        // an early date.
        if (signature.expiresAfter != 0 &&
            std::int64_t{signedAt} + signature.expiresAfter <= now) {
            outcome.expiredAt = std::int64_t{signedAt} + signature.expiresAfter;
            return judged(SignatureVerdict::ExpiredSignature);
        }
        // Tested last, so SHA-1 is reported only for a signature that passed the checks above.
        if (signature.hashAlgorithm == kSha1)
            return judged(SignatureVerdict::WeakHash);
        return judged(SignatureVerdict::Valid);
    }

    SignatureOutcome Finish(std::int64_t now) {
        SignatureOutcome best = Refused(SignatureVerdict::Unreadable);
        for (const SignatureOutcome& outcome : refused)
            best = Better(best, outcome);
        for (const Pending& one : pending) {
            const auto matches = trusted->Find(one.signature);
            if (matches.empty()) {
                SignatureOutcome unknown = Refused(SignatureVerdict::UnknownKey);
                unknown.signedAt = *one.signature.created;
                unknown.hashAlgorithm = one.signature.hashAlgorithm;
                if (!one.signature.issuerFingerprint.empty())
                    unknown.fingerprint = HexFingerprint(one.signature.issuerFingerprint);
                else if (one.signature.issuerKeyId)
                    unknown.keyId = HexKeyId(*one.signature.issuerKeyId);
                best = Better(best, unknown);
                continue;
            }
            // A key id may match several keys, so each is tried and the best outcome counts.
            for (const Keyring::Match& match : matches)
                best = Better(best, Judge(one, match, now));
        }
        return best;
    }
};

struct ClearSignedAccess {
    static SignatureVerifier Make(std::string_view packets, const Keyring& trusted) {
        SignatureVerifier verifier("", trusted);
        // The constructor reads its signature file at once, too early for canonicalGiven, which
        // Read needs when it chooses hashers. A new state replaces the first, dropping what that
        // reading left.
        verifier.state_ = std::make_unique<SignatureVerifier::State>();
        verifier.state_->trusted = &trusted;
        verifier.state_->canonicalGiven = true;
        verifier.state_->Read(packets);
        return verifier;
    }
};

SignatureVerifier::SignatureVerifier(std::string_view signatureFile, const Keyring& trusted)
    : state_(std::make_unique<State>()) {
    state_->trusted = &trusted;
    state_->Read(signatureFile);
}

// State is defined only in this file, and the destructor and moves need it complete. A moved-from
// verifier has a null state_, so Update and Finish must not be called on it.
SignatureVerifier::~SignatureVerifier() = default;
SignatureVerifier::SignatureVerifier(SignatureVerifier&&) noexcept = default;
SignatureVerifier& SignatureVerifier::operator=(SignatureVerifier&&) noexcept = default;

void SignatureVerifier::Update(const unsigned char* data, std::size_t size) {
    state_->Update(data, size);
}

SignatureOutcome SignatureVerifier::Finish(std::int64_t now) { return state_->Finish(now); }

SignatureOutcome VerifyDetached(std::string_view signatureFile, std::string_view data,
                                const Keyring& trusted, std::int64_t now) {
    SignatureVerifier verifier(signatureFile, trusted);
    verifier.Update(data);
    return verifier.Finish(now);
}

std::optional<ClearSignedOutcome> VerifyClearSigned(std::string_view bytes, const Keyring& trusted,
                                                    std::int64_t now) {
    auto message = ReadClearSigned(bytes);
    if (!message)
        return std::nullopt;
    ClearSignedOutcome result;
    SignatureVerifier verifier = ClearSignedAccess::Make(message->signaturePackets, trusted);
    verifier.Update(message->canonical);
    result.outcome = verifier.Finish(now);
    result.outcome.lineEndsLikelyChanged = false; // the canonical form has CR LF by definition
    bool hashHeaderLies = false;
    if (!message->hashHeaders.empty() && result.outcome.hashAlgorithm != 0) {
        const std::string used = HashHeaderName(result.outcome.hashAlgorithm);
        // Headers that name only SHA256 over a signature made with SHA512 give Tampered, even when
        // the signature itself verifies.
        hashHeaderLies = std::find(message->hashHeaders.begin(), message->hashHeaders.end(),
                                   used) == message->hashHeaders.end();
    }
    if (message->tampered || hashHeaderLies)
        result.outcome.verdict = SignatureVerdict::Tampered;
    // Handed over whatever the verdict, so the caller must look at the verdict before using the
    // text.
    result.text = std::move(message->text);
    return result;
}

std::int64_t Now() {
    // Wall-clock seconds, comparable with the creation times in keys and signatures.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace digest::openpgp
