#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The signature packet of OpenPGP, version 4: its fields and subpackets.
namespace digest::openpgp {

enum KeyAlgorithm : int {
    kRsa = 1,
    kRsaSignOnly = 3,
    kDsa = 17,
    kEcdsa = 19,
    kEddsaLegacy = 22,
    kEd25519 = 27,
};

enum HashId : int {
    kMd5 = 1,
    kSha1 = 2,
    kRipemd160 = 3,
    kSha256 = 8,
    kSha384 = 9,
    kSha512 = 10,
    kSha224 = 11,
};

enum SignatureType : int {
    kBinarySignature = 0x00,
    kTextSignature = 0x01,
    kPositiveCertification = 0x13, // 0x10 to 0x13: certifications of a user id
    kSubkeyBinding = 0x18,
    kPrimaryKeyBinding = 0x19,
    kDirectKey = 0x1F,
    kKeyRevocation = 0x20,
    kSubkeyRevocation = 0x28,
};

enum KeyFlag : std::uint8_t { kFlagCertify = 0x01, kFlagSign = 0x02 };

struct Signature {
    int version = 0;
    int type = 0;
    int keyAlgorithm = 0;
    int hashAlgorithm = 0;
    // The part the hash covers after the data: version to the end of the hashed subpackets.
    std::string hashedPart;
    unsigned char hashPrefix[2] = {0, 0};
    // The algorithm's values: MPIs, or for Ed25519 the 64 bytes of the signature.
    std::vector<std::string> values;

    std::optional<std::uint32_t> created;
    std::uint32_t expiresAfter = 0;    // seconds after creation; 0: never
    std::uint32_t keyExpiresAfter = 0; // seconds after the key's creation; 0: never
    std::optional<std::uint64_t> issuerKeyId;
    std::string issuerFingerprint; // 20 bytes, or empty
    bool primaryUserId = false;
    std::optional<std::uint8_t> keyFlags;
    std::optional<std::uint8_t> revocationReason;
    std::string embeddedSignature; // the body of an embedded signature packet, or empty
    // A critical subpacket this reader does not know: the signature must not be relied on.
    bool unknownCritical = false;
};

// The signature of a packet's body. A version other than 4 gives a Signature with only its
// version set (the caller says "unsupported"); raises Malformed on a broken packet.
Signature ParseSignature(std::string_view body);

// What the hash covers after the signed data: the hashed part and its trailer.
std::string HashTrailer(const Signature& signature);

} // namespace digest::openpgp
