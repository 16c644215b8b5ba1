#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace digest {

// An MD5 context (RFC 1321): bytes in pieces of any size, then the 16 bytes of the digest.
class Md5 {
  public:
    using Digest = std::array<unsigned char, 16>;

    void Update(const unsigned char* data, std::size_t size);
    // Pads, appends the message's length in bits (modulo 2^64) and gives the digest. The
    // context is spent afterwards.
    Digest Final();

  private:
    friend struct Md5TestAccess; // tests set the byte count to reach the length's carries

    std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint64_t bytes_ = 0; // bytes taken so far
    unsigned char pending_[64] = {};
};

} // namespace digest
