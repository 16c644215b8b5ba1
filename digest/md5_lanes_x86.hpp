#pragma once

#include "digest/md5_lanes.hpp"

// The vector kernels, built for their own instruction sets with function attributes (GCC and
// Clang, mingw-w64 included) while the program stays built for the x86-64 baseline. Elsewhere
// only the scalar kernel exists.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define EMPREINTE_MD5_LANES_X86 1

namespace digest {

// Eight lanes in AVX2 registers.
const Md5LaneKernel& Avx2Md5Kernel();
// Sixteen lanes in AVX-512 registers (AVX512F).
const Md5LaneKernel& Avx512Md5Kernel();

} // namespace digest
#endif
