// Eight MD5 lanes in AVX2 registers. AVX2 has no rotation and no three-input logic: a rotation
// is two shifts and an or, and each step's function two or three operations.
#include "digest/md5_lanes_x86.hpp"

#ifdef EMPREINTE_MD5_LANES_X86

#include <cstdint>
#include <immintrin.h>

namespace digest {

namespace {

#define EMPREINTE_LANES_TARGET __attribute__((target("avx2")))
#define EMPREINTE_LANES_INLINE EMPREINTE_LANES_TARGET inline __attribute__((always_inline))

struct Avx2 {
    using V = __m256i;
    EMPREINTE_LANES_INLINE static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    EMPREINTE_LANES_INLINE static V Set1(std::uint32_t w) {
        return _mm256_set1_epi32(static_cast<int>(w));
    }
    template <int S> EMPREINTE_LANES_INLINE static V Rol(V a) {
        return _mm256_or_si256(_mm256_slli_epi32(a, S), _mm256_srli_epi32(a, 32 - S));
    }
    // (b & c) | (~b & d), as d ^ (b & (c ^ d)).
    EMPREINTE_LANES_INLINE static V F(V b, V c, V d) {
        return _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
    }
    // (b & d) | (c & ~d): the two never share a bit, so they may be added.
    EMPREINTE_LANES_INLINE static V G(V b, V c, V d) {
        return _mm256_or_si256(_mm256_and_si256(b, d), _mm256_andnot_si256(d, c));
    }
    EMPREINTE_LANES_INLINE static V H(V b, V c, V d) {
        return _mm256_xor_si256(_mm256_xor_si256(b, c), d);
    }
    // c ^ (b | ~d)
    EMPREINTE_LANES_INLINE static V I(V b, V c, V d) {
        return _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, _mm256_set1_epi32(-1))));
    }
};

#include "digest/md5_lanes_rounds.hpp"

// Turns eight rows of eight words (row i: words of lane i) into eight vectors of one word
// each, lane by lane.
EMPREINTE_LANES_INLINE void Transpose(__m256i r[8]) {
    const __m256i s0 = _mm256_unpacklo_epi32(r[0], r[1]), s1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i s2 = _mm256_unpacklo_epi32(r[2], r[3]), s3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i s4 = _mm256_unpacklo_epi32(r[4], r[5]), s5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i s6 = _mm256_unpacklo_epi32(r[6], r[7]), s7 = _mm256_unpackhi_epi32(r[6], r[7]);
    // In each half, u[j] holds word j of its half of the rows 0-3, u[4 + j] of the rows 4-7.
    const __m256i u0 = _mm256_unpacklo_epi64(s0, s2), u1 = _mm256_unpackhi_epi64(s0, s2);
    const __m256i u2 = _mm256_unpacklo_epi64(s1, s3), u3 = _mm256_unpackhi_epi64(s1, s3);
    const __m256i u4 = _mm256_unpacklo_epi64(s4, s6), u5 = _mm256_unpackhi_epi64(s4, s6);
    const __m256i u6 = _mm256_unpacklo_epi64(s5, s7), u7 = _mm256_unpackhi_epi64(s5, s7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

EMPREINTE_LANES_TARGET void Run(std::uint32_t* state, const unsigned char* const* data,
                                std::size_t blocks) {
    __m256i s[4];
    for (int w = 0; w < 4; ++w)
        s[w] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + 8 * w));
    for (std::size_t block = 0; block < blocks; ++block) {
        __m256i x[16];
        for (int half = 0; half < 2; ++half) {
            for (int lane = 0; lane < 8; ++lane)
                x[8 * half + lane] = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(data[lane] + 64 * block + 32 * half));
            Transpose(x + 8 * half);
        }
        LaneBlock<Avx2>(s, x);
    }
    for (int w = 0; w < 4; ++w)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + 8 * w), s[w]);
}

} // namespace

const Md5LaneKernel& Avx2Md5Kernel() {
    static const Md5LaneKernel kernel{"avx2-8", 8, Run};
    return kernel;
}

} // namespace digest

#endif
