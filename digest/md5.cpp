/*
 * Cuts input into 64-byte blocks for Md5Blocks, keeping an incomplete one in pending_ until more
 * bytes or Final's padding complete it.
 */
#include "digest/md5.hpp"

#include "digest/md5_blocks.hpp"

#include <cstring>

namespace digest {

void Md5::Update(const unsigned char* data, std::size_t size) {
    if (size == 0)
        return;
    std::size_t held = bytes_ % 64;
    bytes_ += size;
    if (held > 0) {
        const std::size_t take = size < 64 - held ? size : 64 - held;
        std::memcpy(pending_ + held, data, take);
        data += take;
        size -= take;
        held += take;
        if (held < 64)
            return;
        Md5Blocks(state_, pending_, 1);
    }
    Md5Blocks(state_, data, size / 64);
    std::memcpy(pending_, data + size / 64 * 64, size % 64);
}

Md5::Digest Md5::Final() {
    // The length is read before the padding changes the count.
    const std::uint64_t bits = bytes_ * 8;
    unsigned char tail[72] = {0x80};
    const std::size_t held = bytes_ % 64;
    // Leaves 8 bytes of a block for the length: 55 held bytes take 1 byte of padding, but 56 take
    // 64 and run into another block. Hence the 72 bytes of tail, 64 and 8.
    const std::size_t padding = held < 56 ? 56 - held : 120 - held;
    for (int i = 0; i < 8; ++i)
        tail[padding + i] = static_cast<unsigned char>(bits >> (8 * i));
    Update(tail, padding + 8);

    Digest digest;
    for (int word = 0; word < 4; ++word)
        for (int i = 0; i < 4; ++i)
            digest[4 * word + i] = static_cast<unsigned char>(state_[word] >> (8 * i));
    return digest;
}

} // namespace digest
