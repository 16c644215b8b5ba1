/*
 * Turns packets into key blocks and works out what each block's own signatures prove. ReadKeys
 * removes any armour and ReadKeyBlocks groups the packets by position, attaching each signature to
 * the key, user id or subkey before it; nothing is verified at that stage. Evaluate then rebuilds
 * the exact bytes each signature covers, passes them through IssuedBy and Verified, and derives
 * binding, expiry, signing ability and revocation. Its result points into the block, which must
 * therefore outlive it.
 */
#include "digest/openpgp_key.hpp"

#include "digest/openpgp_armour.hpp"
#include "digest/openpgp_limits.hpp"

namespace digest::openpgp {

namespace {

// Size in bits without leading zeros: 00 01 00 01 leaves three bytes, 24 bits, less the seven zero
// bits at the top of 01, so 17. An empty or all-zero value gives 0.
unsigned BitLength(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] == 0)
        ++i;
    if (i == bytes.size())
        return 0;
    unsigned bits = static_cast<unsigned>((bytes.size() - i) * 8);
    for (unsigned char top = static_cast<unsigned char>(bytes[i]); !(top & 0x80); top <<= 1)
        --bits;
    return bits;
}

// The form in which a key enters its fingerprint and signatures: 0x99, a two-byte big-endian
// length, the body. A body of 269 bytes is preceded by 99 01 0D.
std::string KeyHashInput(const PublicKey& key) {
    std::string input;
    input.push_back(static_cast<char>(0x99));
    input.push_back(static_cast<char>((key.body.size() >> 8) & 0xFF));
    input.push_back(static_cast<char>(key.body.size() & 0xFF));
    return input + key.body;
}

// A user id is hashed with 0xB4 and a four-byte length, unlike the two-byte length of a key.
std::string UserIdHashInput(const std::string& text) {
    std::string input;
    input.push_back(static_cast<char>(0xB4));
    const auto size = static_cast<std::uint32_t>(text.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        input.push_back(static_cast<char>((size >> shift) & 0xFF));
    return input + text;
}

// Writes the new packet format with the five-byte length whatever the size, so tag 6 with 300
// bytes begins C6 FF 00 00 01 2C. The header may differ from the one read; the body does not.
std::string EncodePacket(const Packet& packet) {
    std::string out;
    out.push_back(static_cast<char>(0xC0 | packet.tag));
    out.push_back(static_cast<char>(0xFF));
    const auto size = static_cast<std::uint32_t>(packet.body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((size >> shift) & 0xFF));
    return out + packet.body;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        out.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
        out.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    return out;
}

// Only a cheap filter on what the signature claims; Verified does the proof. A fingerprint, when
// present, decides alone and the key id is ignored.
bool IssuedBy(const Signature& signature, const PublicKey& key) {
    if (!signature.issuerFingerprint.empty())
        return signature.issuerFingerprint == key.fingerprint;
    // Without any issuer, a self-signature is tried with the key itself.
    return !signature.issuerKeyId || *signature.issuerKeyId == key.keyId;
}

// Whether signer's signature covers data. MD5 and unknown hashes are refused; SHA-1 is still
// accepted on keys' own signatures, which many long-lived keys carry.
bool Verified(const PublicKey& signer, const Signature& signature, std::string_view data) {
    // Passing this guarantees that created is set, which RevocationOf and the date comparisons in
    // Evaluate rely on when they dereference it. HashKnown must also come before the Hasher, whose
    // constructor expects a known hash.
    if (signature.version != 4 || !signature.created || signature.unknownCritical ||
        signature.hashAlgorithm == kMd5 || !HashKnown(signature.hashAlgorithm) ||
        !KeyUsable(signer.material))
        return false;
    Hasher hasher(signature.hashAlgorithm);
    hasher.Update(data);
    const std::string digest = hasher.DigestWith(HashTrailer(signature));
    // The signature carries the digest's first two bytes, so a mismatch is found before the costly
    // public-key operation. The shortest hash that gets here has 20 bytes, so both indexes exist.
    if (static_cast<unsigned char>(digest[0]) != signature.hashPrefix[0] ||
        static_cast<unsigned char>(digest[1]) != signature.hashPrefix[1])
        return false;
    return VerifyDigest(signer.material, signature, digest);
}

Revocation RevocationOf(const Signature& signature) {
    // A missing reason counts as 0 and so as hard. Reasons 1, 3 and 32 are soft and spare
    // signatures made before the revocation.
    const int reason = signature.revocationReason.value_or(0);
    return {*signature.created, !(reason == 1 || reason == 3 || reason == 32)};
}

// Merges revocations so that their order does not affect hardness. A soft one cannot change a hard
// one; otherwise the earliest time is kept, so soft ones at 500 and 300 give 300.
void AddRevocation(std::optional<Revocation>& current, Revocation revocation) {
    if (!current)
        current = revocation;
    else if (revocation.hard || !current->hard) {
        current->hard = current->hard || revocation.hard;
        current->time = std::min(current->time, revocation.time);
    }
}

} // namespace

std::string HexFingerprint(std::string_view fingerprint) { return Hex(fingerprint); }

std::string HexKeyId(std::uint64_t keyId) {
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((keyId >> shift) & 0xFF));
    return Hex(bytes);
}

std::optional<PublicKey> ParsePublicKey(std::string_view body) {
    FieldReader reader(body);
    // The fields are read in the order the packet stores them: version, creation time, algorithm,
    // then the algorithm's values.
    if (reader.U8() != 4)
        return std::nullopt;
    PublicKey key;
    key.created = reader.U32();
    key.material.algorithm = reader.U8();
    switch (key.material.algorithm) {
    case kRsa: case kRsaSignOnly: case 2: // 2: RSA encrypt-only, kept for its fingerprint
        for (int i = 0; i < 2; ++i)
            key.material.values.emplace_back(reader.Mpi());
        key.material.bits = BitLength(key.material.values[0]);
        break;
    case kDsa:
        for (int i = 0; i < 4; ++i)
            key.material.values.emplace_back(reader.Mpi());
        key.material.bits = BitLength(key.material.values[0]);
        break;
    case kEcdsa: case kEddsaLegacy: {
        const std::uint8_t oidSize = reader.U8();
        // The format reserves both of these length values, so neither can introduce a curve
        // identifier.
        if (oidSize == 0 || oidSize == 0xFF)
            throw Malformed("bad curve");
        key.material.curveOid.assign(reader.Bytes(oidSize));
        // bits stays 0 for curve keys; KeyUsable judges them by their curve instead.
        key.material.values.emplace_back(reader.Mpi());
        break;
    }
    case kEd25519:
        key.material.values.emplace_back(reader.Bytes(32));
        break;
    default:
        reader.Rest(); // encryption keys and others: kept for their fingerprint
        break;
    }
    key.body.assign(body);
    Hasher sha1(kSha1);
    // The fingerprint covers the whole body, so keys with algorithms not parsed above get one too.
    sha1.Update(KeyHashInput(key));
    key.fingerprint = sha1.DigestWith({});
    // Bytes 12 to 19 of the 20, most significant first, make the key id.
    for (std::size_t i = 12; i < 20; ++i)
        key.keyId = (key.keyId << 8) | static_cast<unsigned char>(key.fingerprint[i]);
    return key;
}

std::vector<KeyBlock> ReadKeyBlocks(const std::vector<Packet>& packets, bool keepPackets,
                                    std::size_t* skipped) {
    std::vector<KeyBlock> blocks;
    // Where the signatures that follow go; null while in a key of another version, or before
    // any key.
    std::vector<Signature>* signatures = nullptr;
    bool inBlock = false;
    for (const Packet& packet : packets) {
        if (packet.tag == kPublicKeyPacket) {
            // Reset before parsing, so that the user ids, subkeys and signatures of a key that is
            // passed over do not land in the previous block.
            signatures = nullptr;
            inBlock = false;
            auto key = ParsePublicKey(packet.body);
            if (!key) {
                if (skipped)
                    ++*skipped;
                continue;
            }
            blocks.emplace_back();
            blocks.back().primary = std::move(*key);
            // The pointer is taken after the vector has grown, since growth may move the elements
            // and leave an older pointer dangling. The same holds for user ids and subkeys below.
            signatures = &blocks.back().directSignatures;
            inBlock = true;
        } else if (!inBlock) {
            continue;
        } else if (packet.tag == kUserIdPacket) {
            blocks.back().userIds.push_back({packet.body, {}});
            signatures = &blocks.back().userIds.back().signatures;
        } else if (packet.tag == kUserAttributePacket) {
            signatures = nullptr; // photos: their certifications are not needed
        } else if (packet.tag == kPublicSubkeyPacket) {
            auto key = ParsePublicKey(packet.body);
            if (!key) {
                // The signatures after an unread subkey belong to it and must not be credited to
                // the item before.
                signatures = nullptr;
                continue;
            }
            blocks.back().subkeys.push_back({std::move(*key), {}});
            signatures = &blocks.back().subkeys.back().signatures;
        } else if (packet.tag == kSignaturePacket) {
            if (!signatures)
                continue;
            Signature signature;
            try {
                signature = ParseSignature(packet.body);
            } catch (const Malformed&) {
                continue; // one broken signature does not spoil the key
            }
            if (signature.version == 4)
                signatures->push_back(std::move(signature));
        }
        // Packets passed over by a continue above are not copied, among them broken signatures and
        // those following a user attribute. A signature of another version is copied though it is
        // not evaluated. Trust packets are a keyring's local data and are left out.
        if (keepPackets && inBlock && packet.tag != kTrustPacket)
            blocks.back().packets += EncodePacket(packet);
    }
    return blocks;
}

std::vector<KeyBlock> ReadKeys(std::string_view bytes, bool keepPackets, std::size_t* skipped) {
    if (bytes.size() > kMaxKeyFileBytes)
        throw Malformed("key file too large");
    std::string binary;
    if (LooksArmoured(bytes)) {
        auto decoded = Dearmour(bytes, "PUBLIC KEY BLOCK");
        if (!decoded)
            throw Malformed("broken armour");
        binary = std::move(*decoded);
        // The view now refers to binary, which is declared outside this branch so that it lives
        // until the packets are read.
        bytes = binary;
    }
    return ReadKeyBlocks(ReadPackets(bytes, kMaxPackets), keepPackets, skipped);
}

void SplitUserId(std::string_view userId, std::string& name, std::string& email) {
    // Searching from the end lets the name itself contain angle brackets. For "Name <mail>" the
    // positions are 5 and 10, giving four characters of email; without a proper pair the whole
    // text is the name and the email is empty.
    const std::size_t open = userId.rfind('<');
    const std::size_t close = userId.rfind('>');
    std::string_view namePart = userId;
    email.clear();
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        email.assign(userId.substr(open + 1, close - open - 1));
        namePart = userId.substr(0, open);
    }
    while (!namePart.empty() && namePart.back() == ' ')
        namePart.remove_suffix(1);
    while (!namePart.empty() && namePart.front() == ' ')
        namePart.remove_prefix(1);
    name.assign(namePart);
}

EvaluatedKey Evaluate(const KeyBlock& block) {
    EvaluatedKey result;
    const PublicKey& primary = block.primary;
    const std::string primaryInput = KeyHashInput(primary);
    result.primary.key = &primary;

    // The key's own revocations and direct signatures.
    const Signature* direct = nullptr;
    for (const Signature& signature : block.directSignatures) {
        // Signatures that fail are passed over silently, so a forged or damaged one cannot affect
        // the result.
        if (!IssuedBy(signature, primary) || !Verified(primary, signature, primaryInput))
            continue;
        if (signature.type == kKeyRevocation)
            AddRevocation(result.primary.revocation, RevocationOf(signature));
        else if (signature.type == kDirectKey && (!direct || *signature.created > *direct->created))
            direct = &signature;
    }

    // Each user id's latest self-certification, unless revoked after it; the primary one.
    const Signature* chosen = nullptr;
    for (const KeyBlock::UserId& userId : block.userIds) {
        // A certification covers the primary key followed by the user id, so it cannot be moved to
        // another key or name.
        const std::string input = primaryInput + UserIdHashInput(userId.text);
        const Signature* latest = nullptr;
        std::uint32_t revokedAt = 0;
        for (const Signature& signature : userId.signatures) {
            // Types 0x10 to 0x13 are the four grades of certification and 0x30 revokes one.
            const bool certification = signature.type >= 0x10 && signature.type <= 0x13;
            if ((!certification && signature.type != 0x30) || !IssuedBy(signature, primary) ||
                !Verified(primary, signature, input))
                continue;
            if (signature.type == 0x30)
                revokedAt = std::max(revokedAt, *signature.created);
            else if (!latest || *signature.created > *latest->created)
                latest = &signature;
        }
        // A newer certification restores a revoked user id; with equal times the revocation wins.
        if (!latest || revokedAt >= *latest->created)
            continue;
        // An id flagged primary beats an unflagged one, and among flagged ids the newest wins.
        // Where none is flagged, the first valid id in the block stays chosen.
        const bool better = !chosen || (latest->primaryUserId && !chosen->primaryUserId) ||
                            (latest->primaryUserId == chosen->primaryUserId &&
                             latest->primaryUserId && *latest->created > *chosen->created);
        if (better) {
            chosen = latest;
            result.userId = userId.text;
        }
    }
    // Without a valid user id a direct signature can still bind the key. With neither, the primary
    // stays unbound and cannot sign.
    const Signature* self = chosen ? chosen : direct;
    if (self) {
        result.primary.bound = true;
        // A primary key without key flags is taken as able to sign; subkeys below need the flag
        // explicitly.
        result.primary.canSign = !self->keyFlags || (*self->keyFlags & kFlagSign);
        // The chosen certification's lifetime comes first, then the direct signature's. It counts
        // from the key's creation, not the signature's: created at 1000 with 500 gives 1500.
        const std::uint32_t lifetime = self->keyExpiresAfter ? self->keyExpiresAfter
                                       : direct              ? direct->keyExpiresAfter
                                                             : 0;
        if (lifetime)
            result.primary.expires = primary.created + lifetime;
    }
    SplitUserId(result.userId, result.name, result.email);

    // Subkeys: the latest binding; a signing subkey's own back-signature.
    for (const KeyBlock::Subkey& subkey : block.subkeys) {
        KeyState state;
        state.key = &subkey.key;
        const std::string input = primaryInput + KeyHashInput(subkey.key);
        const Signature* binding = nullptr;
        for (const Signature& signature : subkey.signatures) {
            if (!IssuedBy(signature, primary) || !Verified(primary, signature, input))
                continue;
            if (signature.type == kSubkeyRevocation)
                AddRevocation(state.revocation, RevocationOf(signature));
            else if (signature.type == kSubkeyBinding &&
                     (!binding || *signature.created > *binding->created))
                binding = &signature;
        }
        if (binding) {
            state.bound = true;
            if (binding->keyExpiresAfter)
                state.expires = subkey.key.created + binding->keyExpiresAfter;
            // A signing subkey must also sign for the primary key, over the same input. Otherwise
            // someone could bind another person's subkey to their own key and claim its
            // signatures.
            if (binding->keyFlags && (*binding->keyFlags & kFlagSign) &&
                !binding->embeddedSignature.empty()) {
                try {
                    // If the embedded signature cannot be parsed, canSign keeps its false and the
                    // subkey remains bound.
                    const Signature back = ParseSignature(binding->embeddedSignature);
                    state.canSign = back.type == kPrimaryKeyBinding &&
                                    IssuedBy(back, subkey.key) &&
                                    Verified(subkey.key, back, input);
                } catch (const Malformed&) {
                }
            }
        }
        result.subkeys.push_back(state);
    }
    return result;
}

} // namespace digest::openpgp
