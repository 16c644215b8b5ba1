#pragma once

#include "digest/openpgp_crypto.hpp"
#include "digest/openpgp_packets.hpp"
#include "digest/openpgp_signature.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// OpenPGP public keys (version 4): the packets of a transferable key, and what its own
// signatures make of it.
namespace digest::openpgp {

struct PublicKey {
    KeyMaterial material;
    std::uint32_t created = 0;
    std::string body;        // the packet's body, which the fingerprint and signatures cover
    std::string fingerprint; // 20 bytes
    std::uint64_t keyId = 0; // the fingerprint's last 8 bytes
};

// A transferable public key as its packets come: the primary key, its direct signatures, its
// user ids and subkeys each with the signatures that follow them.
struct KeyBlock {
    struct UserId {
        std::string text;
        std::vector<Signature> signatures;
    };
    struct Subkey {
        PublicKey key;
        std::vector<Signature> signatures;
    };
    PublicKey primary;
    std::vector<Signature> directSignatures;
    std::vector<UserId> userIds;
    std::vector<Subkey> subkeys;
    // The block's packets again, when asked for (a key being imported).
    std::string packets;
};

// The key of a key packet's body; nothing for a version other than 4. Raises Malformed.
std::optional<PublicKey> ParsePublicKey(std::string_view body);

// The version 4 keys among packets; keys of other versions are counted in skipped.
std::vector<KeyBlock> ReadKeyBlocks(const std::vector<Packet>& packets, bool keepPackets,
                                    std::size_t* skipped = nullptr);

// The keys of a key file or keyring, armoured ("PUBLIC KEY BLOCK") or binary. Raises Malformed.
std::vector<KeyBlock> ReadKeys(std::string_view bytes, bool keepPackets,
                               std::size_t* skipped = nullptr);

struct Revocation {
    std::uint32_t time = 0;
    // Compromised or no reason given: every signature is void. Otherwise (superseded, retired)
    // only those made after it.
    bool hard = true;
    bool Voids(std::uint32_t signatureTime) const { return hard || signatureTime >= time; }
};

// One key of a block (primary or subkey) as the primary key's signatures bind it.
struct KeyState {
    const PublicKey* key = nullptr;
    bool bound = false;  // a valid self-signature or binding signature
    bool canSign = false;
    std::uint32_t expires = 0; // absolute time; 0: never
    std::optional<Revocation> revocation;
};

struct EvaluatedKey {
    KeyState primary;
    std::vector<KeyState> subkeys; // as in the block
    std::string userId;            // of the primary user id
    std::string name;
    std::string email;
};

// The block checked by its own signatures (libgcrypt verifies them).
EvaluatedKey Evaluate(const KeyBlock& block);

// "Name (comment) <email>" taken apart: the name before "<", the email between "<" and ">".
void SplitUserId(std::string_view userId, std::string& name, std::string& email);

// 40 hexadecimal digits in capitals.
std::string HexFingerprint(std::string_view fingerprint);
std::string HexKeyId(std::uint64_t keyId);

} // namespace digest::openpgp
