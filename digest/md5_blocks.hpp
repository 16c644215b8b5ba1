#pragma once

#include <cstddef>
#include <cstdint>

namespace digest {

// Runs the MD5 compression function (RFC 1321) over `blocks` blocks of 64 bytes, updating the
// four chaining words in `state`.
void Md5Blocks(std::uint32_t state[4], const unsigned char* data, std::size_t blocks);

} // namespace digest
