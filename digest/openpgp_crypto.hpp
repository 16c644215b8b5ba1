#pragma once

#include "digest/openpgp_signature.hpp"

#include <string>
#include <string_view>
#include <vector>

// The arithmetic of OpenPGP signatures, done by libgcrypt: the hashes and the public-key
// verifications. The formats around them are read elsewhere.
namespace digest::openpgp {

// A public key's algorithm and values, as its packet holds them.
struct KeyMaterial {
    int algorithm = 0;
    // RSA: n, e. DSA: p, q, g, y. ECDSA and EdDSA: the point. Ed25519: its 32 bytes.
    std::vector<std::string> values;
    std::string curveOid; // ECDSA and EdDSA (legacy)
    unsigned bits = 0;    // the modulus's or the curve's size
};

// Whether the hash is one this reader computes (MD5 and SHA-1 included: the caller judges them).
bool HashKnown(int hashId);

// A running hash of one OpenPGP hash algorithm.
class Hasher {
  public:
    explicit Hasher(int hashId); // hashId: one HashKnown accepts
    ~Hasher();
    Hasher(Hasher&& other) noexcept;
    Hasher& operator=(Hasher&&) = delete;
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void Update(std::string_view bytes);
    // The digest of what was fed and then of more, leaving this hasher as it was.
    std::string DigestWith(std::string_view more) const;
    int hashId() const { return hashId_; }

  private:
    void* handle_ = nullptr; // gcry_md_hd_t
    int hashId_;
};

// Why a key cannot verify: its algorithm, curve or size is not one this reader accepts.
bool KeyUsable(const KeyMaterial& key);

// Whether the signature's values are the key's signature of the digest. False too when the
// values do not fit the key.
bool VerifyDigest(const KeyMaterial& key, const Signature& signature, std::string_view digest);

} // namespace digest::openpgp
