#include "digest/md5_lanes.hpp"

#include "digest/md5_blocks.hpp"

namespace digest {

namespace {

// With one lane, the words of the state are in the scalar block's own order.
void RunScalar(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks) {
    Md5Blocks(state, data[0], blocks);
}

} // namespace

const Md5LaneKernel& ScalarMd5Kernel() {
    static const Md5LaneKernel kernel{"scalar", 1, RunScalar};
    return kernel;
}

} // namespace digest
