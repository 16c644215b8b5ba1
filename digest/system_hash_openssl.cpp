/*
 * Computes digests through libcrypto's EVP interface. The factory returns a context already
 * initialised for its algorithm, which takes the data piece by piece in Update and gives the
 * digest in Final. A library call that reports failure ends in the exception that UnavailableHash
 * makes.
 */
#include "digest/digest_error.hpp"
#include "digest/system_hash.hpp"

#include <openssl/evp.h>

namespace digest {

namespace {

const EVP_MD* Method(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::Sha1:
        return EVP_sha1();
    case Algorithm::Sha224:
        return EVP_sha224();
    case Algorithm::Sha256:
        return EVP_sha256();
    case Algorithm::Sha384:
        return EVP_sha384();
    case Algorithm::Sha512:
        return EVP_sha512();
    case Algorithm::Blake2b512:
        return EVP_blake2b512();
    case Algorithm::Md5:
        // Not served here: the null returned below makes the constructor throw.
        break;
    }
    return nullptr;
}

class EvpContext : public HashContext {
  public:
    explicit EvpContext(Algorithm algorithm) : algorithm_(algorithm), context_(EVP_MD_CTX_new()) {
        const EVP_MD* method = Method(algorithm);
        if (!context_ || !method || EVP_DigestInit_ex(context_, method, nullptr) != 1) {
            // No destructor runs when a constructor throws, so the context is freed here;
            // EVP_MD_CTX_free accepts null.
            EVP_MD_CTX_free(context_);
            throw UnavailableHash(algorithm);
        }
    }
    ~EvpContext() override { EVP_MD_CTX_free(context_); }
    EvpContext(const EvpContext&) = delete;
    EvpContext& operator=(const EvpContext&) = delete;

    void Update(const unsigned char* data, std::size_t size) override {
        if (EVP_DigestUpdate(context_, data, size) != 1)
            throw UnavailableHash(algorithm_);
    }
    std::vector<unsigned char> Final() override {
        // Room for the longest digest, cut below to the length the library reports, such as 20
        // bytes for SHA-1.
        std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(context_, digest.data(), &size) != 1)
            throw UnavailableHash(algorithm_);
        digest.resize(size);
        return digest;
    }

  private:
    Algorithm algorithm_;
    EVP_MD_CTX* context_;
};

} // namespace

std::unique_ptr<HashContext> NewSystemHash(Algorithm algorithm) {
    return std::make_unique<EvpContext>(algorithm);
}

} // namespace digest
