/*
 * Computes digests and checks OpenPGP signatures with libgcrypt, which EnsureLibrary sets up once
 * before its algorithms are used. VerifyDigest takes a finished digest, such as one from Hasher,
 * and lets KeyUsable settle that the key holds the number of values its algorithm needs before it
 * indexes into them. The raw bytes become MPIs or byte strings, then three S-expressions for key,
 * data and signature, which Verify hands to the library. Values that do not fit or convert end as
 * false, while a hash that cannot be opened or copied throws.
 */
#include "digest/openpgp_crypto.hpp"

#include <gcrypt.h>

#include <mutex>
#include <stdexcept>

namespace digest::openpgp {

namespace {

constexpr std::string_view kOidP256("\x2A\x86\x48\xCE\x3D\x03\x01\x07", 8);
// The explicit length matters: the fourth byte is zero, and a view made from the pointer alone
// would stop after three bytes.
constexpr std::string_view kOidP384("\x2B\x81\x04\x00\x22", 5);
constexpr std::string_view kOidP521("\x2B\x81\x04\x00\x23", 5);
constexpr std::string_view kOidEd25519("\x2B\x06\x01\x04\x01\xDA\x47\x0F\x01", 9);

// Safe to call from several threads and as often as wanted. If the lambda throws, call_once leaves
// the flag unset and the next call tries again.
void EnsureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // libgcrypt requires this call before its other functions, as it also initialises the
        // library.
        if (!gcry_check_version(GCRYPT_VERSION))
            throw std::runtime_error("libgcrypt too old");
        // A host program may have initialised libgcrypt already; its settings are then left alone.
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            // Only public values are handled: no secure memory is needed.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
}

int GcryptHash(int hashId) {
    switch (hashId) {
    case kMd5: return GCRY_MD_MD5;
    case kSha1: return GCRY_MD_SHA1;
    case kRipemd160: return GCRY_MD_RMD160;
    case kSha256: return GCRY_MD_SHA256;
    case kSha384: return GCRY_MD_SHA384;
    case kSha512: return GCRY_MD_SHA512;
    case kSha224: return GCRY_MD_SHA224;
    default: return 0;
    }
}

// Names as libgcrypt's S-expressions spell them. The cases match those of GcryptHash, so a new
// hash has to be added to both.
const char* HashName(int hashId) {
    switch (hashId) {
    case kMd5: return "md5";
    case kSha1: return "sha1";
    case kRipemd160: return "rmd160";
    case kSha256: return "sha256";
    case kSha384: return "sha384";
    case kSha512: return "sha512";
    case kSha224: return "sha224";
    default: return nullptr;
    }
}

// Ed25519 is absent because VerifyDigest writes that curve's name into its expression itself. A
// null result makes KeyUsable refuse the key.
const char* CurveName(std::string_view oid) {
    if (oid == kOidP256)
        return "NIST P-256";
    if (oid == kOidP384)
        return "NIST P-384";
    if (oid == kOidP521)
        return "NIST P-521";
    return nullptr;
}

// Owners of libgcrypt's values, released on every way out.
struct Sexp {
    gcry_sexp_t value = nullptr;
    ~Sexp() { gcry_sexp_release(value); }
};
struct Mpi {
    gcry_mpi_t value = nullptr;
    explicit Mpi(std::string_view bytes) {
        // Reads the bytes as an unsigned big-endian number; a failed scan leaves null, which
        // VerifyDigest checks before building anything.
        if (gcry_mpi_scan(&value, GCRYMPI_FMT_USG, bytes.data(), bytes.size(), nullptr))
            value = nullptr;
    }
    // Keeps the bytes as they are instead of as a number, so a digest's leading zeros still count:
    // 32 bytes give 256 bits. The unnamed bool only selects this constructor.
    Mpi(std::string_view bytes, bool /*opaque*/) {
        value = gcry_mpi_set_opaque_copy(nullptr, bytes.data(),
                                         static_cast<unsigned>(bytes.size() * 8));
    }
    ~Mpi() { gcry_mpi_release(value); }
    Mpi(const Mpi&) = delete;
    Mpi& operator=(const Mpi&) = delete;
};

// An MPI's bytes left-padded to size; empty when too long.
std::string Padded(std::string_view bytes, std::size_t size) {
    // An MPI drops leading zero bytes, so a 31-byte value gets one zero in front to make 32.
    if (bytes.size() > size)
        return {};
    return std::string(size - bytes.size(), '\0') + std::string(bytes);
}

bool Verify(gcry_sexp_t signature, gcry_sexp_t data, gcry_sexp_t key) {
    // The results of gcry_sexp_build are not looked at where it is called: a failed build leaves
    // its pointer null, and that ends here as false.
    return signature && data && key && gcry_pk_verify(signature, data, key) == 0;
}

} // namespace

bool HashKnown(int hashId) {
    EnsureLibrary();
    const int algorithm = GcryptHash(hashId);
    // The library may know an algorithm and still not offer it in its present build or mode, hence
    // the second test.
    return algorithm != 0 && gcry_md_test_algo(algorithm) == 0;
}

Hasher::Hasher(int hashId) : hashId_(hashId) {
    EnsureLibrary();
    gcry_md_hd_t handle = nullptr;
    if (gcry_md_open(&handle, GcryptHash(hashId), 0) != 0)
        throw std::runtime_error("hash unavailable");
    handle_ = handle;
}

Hasher::~Hasher() { gcry_md_close(static_cast<gcry_md_hd_t>(handle_)); }

Hasher::Hasher(Hasher&& other) noexcept : handle_(other.handle_), hashId_(other.hashId_) {
    // Without this both destructors would close the same handle.
    other.handle_ = nullptr;
}

void Hasher::Update(std::string_view bytes) {
    gcry_md_write(static_cast<gcry_md_hd_t>(handle_), bytes.data(), bytes.size());
}

std::string Hasher::DigestWith(std::string_view more) const {
    // Works on a copy because reading a digest finalises the handle, and this hasher must be able
    // to take more data.
    gcry_md_hd_t copy = nullptr;
    if (gcry_md_copy(&copy, static_cast<gcry_md_hd_t>(handle_)) != 0)
        throw std::runtime_error("hash unavailable");
    gcry_md_write(copy, more.data(), more.size());
    const int algorithm = GcryptHash(hashId_);
    const auto* digest = gcry_md_read(copy, algorithm);
    // The digest pointer leads into the copy's own memory, so the bytes are taken out before the
    // copy is closed.
    std::string result(reinterpret_cast<const char*>(digest), gcry_md_get_algo_dlen(algorithm));
    gcry_md_close(copy);
    return result;
}

// The counts tested here are what allow VerifyDigest to index key.values without further checks.
bool KeyUsable(const KeyMaterial& key) {
    switch (key.algorithm) {
    case kRsa: case kRsaSignOnly: return key.values.size() == 2 && key.bits >= 2048;
    case kDsa:
        EnsureLibrary();
        return key.values.size() == 4 && key.bits >= 2048 && gcry_pk_test_algo(GCRY_PK_DSA) == 0;
    case kEcdsa: return key.values.size() == 1 && CurveName(key.curveOid) != nullptr;
    case kEddsaLegacy: return key.values.size() == 1 && key.curveOid == kOidEd25519;
    case kEd25519: return key.values.size() == 1 && key.values[0].size() == 32;
    default: return false;
    }
}

bool VerifyDigest(const KeyMaterial& key, const Signature& signature, std::string_view digest) {
    EnsureLibrary();
    // The two RSA identifiers count as one algorithm, so a kRsa signature matches a kRsaSignOnly
    // key.
    const auto family = [](int algorithm) { return algorithm == kRsaSignOnly ? kRsa : algorithm; };
    if (!KeyUsable(key) || family(signature.keyAlgorithm) != family(key.algorithm))
        return false;
    const char* hashName = HashName(signature.hashAlgorithm);
    if (!hashName)
        return false;
    // The %b format reads an int length and then a pointer from the variable arguments, so a
    // size_t must not be passed.
    const int length = static_cast<int>(digest.size());
    Sexp publicKey, data, value;
    switch (key.algorithm) {
    case kRsa: case kRsaSignOnly: {
        if (signature.values.size() != 1)
            return false;
        Mpi n(key.values[0]), e(key.values[1]), s(signature.values[0]);
        if (!n.value || !e.value || !s.value)
            return false;
        gcry_sexp_build(&publicKey.value, nullptr, "(public-key(rsa(n%m)(e%m)))", n.value, e.value);
        // With the pkcs1 flag libgcrypt builds the padded block for the named hash itself and
        // compares it with what the signature yields.
        gcry_sexp_build(&data.value, nullptr, "(data(flags pkcs1)(hash %s %b))", hashName, length,
                        digest.data());
        gcry_sexp_build(&value.value, nullptr, "(sig-val(rsa(s%m)))", s.value);
        return Verify(value.value, data.value, publicKey.value);
    }
    case kDsa: {
        if (signature.values.size() != 2)
            return false;
        Mpi p(key.values[0]), q(key.values[1]), g(key.values[2]), y(key.values[3]);
        Mpi r(signature.values[0]), s(signature.values[1]), hash(digest, true);
        if (!p.value || !q.value || !g.value || !y.value || !r.value || !s.value)
            return false;
        gcry_sexp_build(&publicKey.value, nullptr, "(public-key(dsa(p%m)(q%m)(g%m)(y%m)))",
                        p.value, q.value, g.value, y.value);
        gcry_sexp_build(&data.value, nullptr, "(data(flags raw)(value %m))", hash.value);
        gcry_sexp_build(&value.value, nullptr, "(sig-val(dsa(r%m)(s%m)))", r.value, s.value);
        return Verify(value.value, data.value, publicKey.value);
    }
    case kEcdsa: {
        if (signature.values.size() != 2)
            return false;
        Mpi r(signature.values[0]), s(signature.values[1]), hash(digest, true);
        if (!r.value || !s.value)
            return false;
        gcry_sexp_build(&publicKey.value, nullptr, "(public-key(ecc(curve %s)(q %b)))",
                        CurveName(key.curveOid), static_cast<int>(key.values[0].size()),
                        key.values[0].data());
        gcry_sexp_build(&data.value, nullptr, "(data(flags raw)(value %m))", hash.value);
        gcry_sexp_build(&value.value, nullptr, "(sig-val(ecdsa(r%m)(s%m)))", r.value, s.value);
        return Verify(value.value, data.value, publicKey.value);
    }
    case kEddsaLegacy: case kEd25519: {
        // The legacy form has r and s as two MPIs and a prefixed point; the newer one has a single
        // 64-byte string, r first, and a bare point.
        std::string r, s, point;
        if (key.algorithm == kEddsaLegacy) {
            if (signature.values.size() != 2)
                return false;
            r = Padded(signature.values[0], 32);
            s = Padded(signature.values[1], 32);
            // The point: 0x40 and its 32 bytes.
            if (key.values[0].size() != 33 || key.values[0][0] != 0x40)
                return false;
            point = key.values[0].substr(1);
        } else {
            if (signature.values.size() != 1 || signature.values[0].size() != 64)
                return false;
            r = signature.values[0].substr(0, 32);
            s = signature.values[0].substr(32);
            point = key.values[0];
        }
        // Catches the empty string that Padded returns for a value longer than 32 bytes.
        if (r.size() != 32 || s.size() != 32)
            return false;
        gcry_sexp_build(&publicKey.value, nullptr,
                        "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))", 32, point.data());
        // The sha512 here is the hash inside Ed25519 itself; the digest is its message, whichever
        // hash produced it.
        gcry_sexp_build(&data.value, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))",
                        length, digest.data());
        gcry_sexp_build(&value.value, nullptr, "(sig-val(eddsa(r %b)(s %b)))", 32, r.data(), 32,
                        s.data());
        return Verify(value.value, data.value, publicKey.value);
    }
    default:
        return false;
    }
}

} // namespace digest::openpgp
