/*
 * Puts every algorithm behind HashContext: MD5 through a wrapper around Md5, the others through
 * NewSystemHash.
 */
#include "digest/hash_context.hpp"

#include "digest/md5.hpp"
#include "digest/system_hash.hpp"

namespace digest {

namespace {

class Md5Context : public HashContext {
  public:
    void Update(const unsigned char* data, std::size_t size) override { md5_.Update(data, size); }
    std::vector<unsigned char> Final() override {
        const Md5::Digest digest = md5_.Final();
        // Copies the fixed-size array into a vector, since digest lengths differ between
        // algorithms.
        return {digest.begin(), digest.end()};
    }

  private:
    Md5 md5_;
};

} // namespace

// Only builds the Error; throwing it is left to the caller.
Error UnavailableHash(Algorithm algorithm) {
    return Error(AlgorithmName(algorithm) +
                 u" : la bibliothèque de chiffrement du système ne le calcule pas");
}

std::unique_ptr<HashContext> NewHashContext(Algorithm algorithm) {
    if (algorithm == Algorithm::Md5)
        return std::make_unique<Md5Context>();
    return NewSystemHash(algorithm);
}

} // namespace digest
