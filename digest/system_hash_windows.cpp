/*
 * Computes digests with two libraries behind one interface: libgcrypt for BLAKE2b-512 and CNG for
 * the rest. NewSystemHash picks the class, whose constructor opens the library's handles or
 * throws, so a context that exists is ready for Update. Final ends the computation and returns the
 * bytes, and the destructor releases the handles.
 */
#include "digest/digest_error.hpp"
#include "digest/system_hash.hpp"

#include <gcrypt.h>

// clang-format off
#include <windows.h>
#include <bcrypt.h> // after windows.h, whose types it takes
// clang-format on

namespace digest {

namespace {

// CNG has no SHA-224.
const wchar_t* AlgorithmId(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::Sha1:
        return BCRYPT_SHA1_ALGORITHM;
    case Algorithm::Sha256:
        return BCRYPT_SHA256_ALGORITHM;
    case Algorithm::Sha384:
        return BCRYPT_SHA384_ALGORITHM;
    case Algorithm::Sha512:
        return BCRYPT_SHA512_ALGORITHM;
    case Algorithm::Sha224:
    case Algorithm::Md5:
    case Algorithm::Blake2b512:
        // The null returned for these makes CngContext throw; NewSystemHash sends Blake2b512
        // elsewhere before it gets here.
        break;
    }
    return nullptr;
}

// An NTSTATUS is negative for errors and warnings, zero or positive for success and information.
bool Succeeded(NTSTATUS status) {
    return status >= 0;
}

class CngContext : public HashContext {
  public:
    explicit CngContext(Algorithm algorithm) : algorithm_(algorithm) {
        const wchar_t* id = AlgorithmId(algorithm);
        DWORD written = 0;
        // A null id stops the test before the provider is opened, so this throw leaves nothing to
        // close.
        if (!id || !Succeeded(BCryptOpenAlgorithmProvider(&provider_, id, nullptr, 0)))
            throw UnavailableHash(algorithm);
        // The system keeps the hash object itself (Windows 7 and later).
        if (!Succeeded(BCryptGetProperty(provider_, BCRYPT_HASH_LENGTH,
                                         reinterpret_cast<PUCHAR>(&size_), sizeof size_, &written,
                                         0)) ||
            !Succeeded(BCryptCreateHash(provider_, &hash_, nullptr, 0, nullptr, 0, 0))) {
            // The destructor does not run after a throw here. Only the provider is open at this
            // point, since creating the hash is the last step that can fail.
            BCryptCloseAlgorithmProvider(provider_, 0);
            throw UnavailableHash(algorithm);
        }
    }
    ~CngContext() override {
        // The hash goes before the provider it was created from.
        BCryptDestroyHash(hash_);
        BCryptCloseAlgorithmProvider(provider_, 0);
    }
    CngContext(const CngContext&) = delete;
    CngContext& operator=(const CngContext&) = delete;

    void Update(const unsigned char* data, std::size_t size) override {
        // The reads are far below 4 GiB: each fits in one call.
        if (!Succeeded(
                BCryptHashData(hash_, const_cast<PUCHAR>(data), static_cast<ULONG>(size), 0)))
            throw UnavailableHash(algorithm_);
    }
    std::vector<unsigned char> Final() override {
        // BCryptFinishHash wants a buffer of exactly the algorithm's hash length, which the
        // constructor read into size_.
        std::vector<unsigned char> digest(size_);
        if (!Succeeded(BCryptFinishHash(hash_, digest.data(), size_, 0)))
            throw UnavailableHash(algorithm_);
        return digest;
    }

  private:
    Algorithm algorithm_;
    BCRYPT_ALG_HANDLE provider_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
    DWORD size_ = 0;
};

// BLAKE2b-512, which CNG lacks, from libgcrypt. The library is readied once, by the first
// thread that asks; the digests need no secure memory.
class GcryptContext : public HashContext {
  public:
    explicit GcryptContext(Algorithm algorithm) : algorithm_(algorithm) {
        // A function's static is initialised once, and other threads wait for it meanwhile. The
        // result is kept, so after a failed version check each later construction throws too.
        static const bool ready = [] {
            if (!gcry_check_version(GCRYPT_VERSION))
                return false;
            // The order is libgcrypt's: the version check first, then the settings, and last the
            // mark that initialisation is finished.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
            return true;
        }();
        if (!ready || gcry_md_open(&hash_, GCRY_MD_BLAKE2B_512, 0) != 0)
            throw UnavailableHash(algorithm);
    }
    ~GcryptContext() override { gcry_md_close(hash_); }
    GcryptContext(const GcryptContext&) = delete;
    GcryptContext& operator=(const GcryptContext&) = delete;

    void Update(const unsigned char* data, std::size_t size) override {
        // gcry_md_write returns no status, so there is nothing to test here.
        gcry_md_write(hash_, data, size);
    }
    std::vector<unsigned char> Final() override {
        // gcry_md_read finishes the computation itself. The pointer it gives belongs to the
        // handle, so the bytes are copied out before the destructor closes it.
        const unsigned char* digest = gcry_md_read(hash_, GCRY_MD_BLAKE2B_512);
        if (!digest)
            throw UnavailableHash(algorithm_);
        return {digest, digest + gcry_md_get_algo_dlen(GCRY_MD_BLAKE2B_512)};
    }

  private:
    Algorithm algorithm_;
    gcry_md_hd_t hash_ = nullptr;
};

} // namespace

std::unique_ptr<HashContext> NewSystemHash(Algorithm algorithm) {
    if (algorithm == Algorithm::Blake2b512)
        return std::make_unique<GcryptContext>(algorithm);
    return std::make_unique<CngContext>(algorithm);
}

} // namespace digest
