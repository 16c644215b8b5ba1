#pragma once

#include "digest/algorithm.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace digest {

// A digest in the making: bytes in pieces of any size, then the digest's bytes. Spent by Final.
class HashContext {
  public:
    virtual ~HashContext() = default;
    virtual void Update(const unsigned char* data, std::size_t size) = 0;
    virtual std::vector<unsigned char> Final() = 0;
};

// MD5 is ours; the SHA family comes from the system's cryptographic library (system_hash.hpp).
// Raises Error when the system cannot give that algorithm.
std::unique_ptr<HashContext> NewHashContext(Algorithm algorithm);

} // namespace digest
