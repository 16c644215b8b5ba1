/*
 * Parses the body of a version 4 signature packet and builds the bytes hashed after the signed
 * data. ParseSignature takes the fixed fields, cuts out the hashed and unhashed areas and passes
 * both to ReadSubpackets, which fills the same Signature; the hashed area goes first, so an issuer
 * in the unhashed one replaces it. Times, flags and the revocation reason are taken from the
 * hashed area only, because the signature does not cover the other. HashTrailer then works from
 * the hashedPart that ParseSignature saved.
 */
#include "digest/openpgp_signature.hpp"

#include "digest/openpgp_limits.hpp"
#include "digest/openpgp_packets.hpp"

namespace digest::openpgp {

namespace {

// kNotation has no case in ReadSubpackets, so a critical notation in the hashed area sets
// unknownCritical.
enum SubpacketType : int {
    kCreationTime = 2,
    kSignatureExpiry = 3,
    kExportable = 4,
    kTrust = 5,
    kRevocable = 7,
    kKeyExpiry = 9,
    kPreferredSymmetric = 11,
    kRevocationKey = 12,
    kIssuer = 16,
    kNotation = 20,
    kPreferredHash = 21,
    kPreferredCompression = 22,
    kKeyServerPreferences = 23,
    kPreferredKeyServer = 24,
    kPrimaryUserId = 25,
    kPolicyUri = 26,
    kKeyFlags = 27,
    kSignersUserId = 28,
    kRevocationReason = 29,
    kFeatures = 30,
    kEmbeddedSignature = 32,
    kIssuerFingerprint = 33,
    kPreferredAead = 34,
    kPreferredAeadCiphersuites = 39,
};

std::uint32_t BigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

void ReadSubpackets(std::string_view area, bool hashed, Signature& signature) {
    FieldReader reader(area);
    std::size_t count = 0;
    while (!reader.AtEnd()) {
        if (++count > kMaxSubpackets)
            throw Malformed("too many subpackets");
        const std::uint8_t first = reader.U8();
        std::size_t length = 0;
        // The length forms differ from a packet's: 192 to 254 all begin a two-octet length and
        // none is partial. 200 then 5 give (8 << 8) + 5 + 192 = 2245.
        if (first < 192)
            length = first;
        else if (first < 255)
            length = ((first - 192u) << 8) + reader.U8() + 192u;
        else
            length = reader.U32();
        // The length counts the type octet, so 1 is the least and leaves an empty value.
        if (length == 0)
            throw Malformed("empty subpacket");
        FieldReader body(reader.Bytes(length));
        const std::uint8_t typeOctet = body.U8();
        // The top bit marks a critical subpacket: 0x82 is type 2, critical.
        const bool critical = typeOctet & 0x80;
        const int type = typeOctet & 0x7F;
        const std::string_view value = body.Rest();
        switch (type) {
        case kCreationTime:
            if (value.size() != 4)
                throw Malformed("bad creation time");
            if (hashed)
                signature.created = BigEndian32(value);
            break;
        case kSignatureExpiry:
            if (value.size() != 4)
                throw Malformed("bad expiry");
            if (hashed)
                signature.expiresAfter = BigEndian32(value);
            break;
        case kKeyExpiry:
            if (value.size() != 4)
                throw Malformed("bad key expiry");
            if (hashed)
                signature.keyExpiresAfter = BigEndian32(value);
            break;
        case kIssuer:
            if (value.size() != 8)
                throw Malformed("bad issuer");
            // Accepted from either area, as it only picks the candidate key; a wrong one leads to
            // no match or to a key that fails the check.
            signature.issuerKeyId =
                (std::uint64_t{BigEndian32(value.substr(0, 4))} << 32) | BigEndian32(value.substr(4));
            break;
        case kIssuerFingerprint:
            // Version 4 keys only: a version octet, then the 20 bytes.
            if (value.size() == 21 && value[0] == 4)
                signature.issuerFingerprint.assign(value.substr(1));
            break;
        case kPrimaryUserId:
            if (hashed && !value.empty() && value[0] != 0)
                signature.primaryUserId = true;
            break;
        case kKeyFlags:
            // Present but empty means no flags, which differs from keyFlags left unset.
            if (hashed)
                signature.keyFlags = value.empty() ? 0 : static_cast<std::uint8_t>(value[0]);
            break;
        case kRevocationReason:
            if (hashed && !value.empty())
                signature.revocationReason = static_cast<std::uint8_t>(value[0]);
            break;
        case kEmbeddedSignature:
            signature.embeddedSignature.assign(value);
            break;
        case kExportable: case kTrust: case kRevocable: case kPreferredSymmetric:
        case kRevocationKey: case kPreferredHash: case kPreferredCompression:
        case kKeyServerPreferences: case kPreferredKeyServer: case kPolicyUri:
        case kSignersUserId: case kFeatures: case kPreferredAead:
        case kPreferredAeadCiphersuites:
            break;
        default:
            // The known types above are skipped even when critical; an unhashed one sets nothing,
            // since the signature does not cover it.
            if (critical && hashed)
                signature.unknownCritical = true;
            break;
        }
    }
}

} // namespace

Signature ParseSignature(std::string_view body) {
    FieldReader reader(body);
    Signature signature;
    signature.version = reader.U8();
    // Other versions lay out the following fields differently, so nothing after the version is
    // read.
    if (signature.version != 4)
        return signature;
    signature.type = reader.U8();
    signature.keyAlgorithm = reader.U8();
    signature.hashAlgorithm = reader.U8();
    const std::uint16_t hashedLength = reader.U16();
    const std::string_view hashed = reader.Bytes(hashedLength);
    // position() is now just past the hashed area: with 10 bytes of subpackets hashedPart is 4 + 2
    // + 10 = 16 bytes. Reading further first would take in bytes the hash does not cover.
    signature.hashedPart.assign(body.substr(0, reader.position()));
    const std::uint16_t unhashedLength = reader.U16();
    const std::string_view unhashed = reader.Bytes(unhashedLength);
    const std::string_view prefix = reader.Bytes(2);
    signature.hashPrefix[0] = static_cast<unsigned char>(prefix[0]);
    signature.hashPrefix[1] = static_cast<unsigned char>(prefix[1]);
    ReadSubpackets(hashed, true, signature);
    ReadSubpackets(unhashed, false, signature);
    switch (signature.keyAlgorithm) {
    case kRsa: case kRsaSignOnly:
        signature.values.emplace_back(reader.Mpi());
        break;
    case kDsa: case kEcdsa: case kEddsaLegacy:
        signature.values.emplace_back(reader.Mpi());
        signature.values.emplace_back(reader.Mpi());
        break;
    case kEd25519:
        signature.values.emplace_back(reader.Bytes(64));
        break;
    default:
        reader.Rest(); // an algorithm this reader does not verify: said by the caller
        break;
    }
    return signature;
}

std::string HashTrailer(const Signature& signature) {
    std::string trailer = signature.hashedPart;
    // At most 6 + 65535 bytes, as the area's length is a U16, so 32 bits hold it.
    const auto size = static_cast<std::uint32_t>(signature.hashedPart.size());
    trailer.push_back(static_cast<char>(signature.version));
    trailer.push_back(static_cast<char>(0xFF));
    // Big-endian and without the trailer itself: for a hashedPart of 16 bytes the result ends 04
    // FF 00 00 00 10.
    for (int shift = 24; shift >= 0; shift -= 8)
        trailer.push_back(static_cast<char>((size >> shift) & 0xFF));
    return trailer;
}

} // namespace digest::openpgp
