// Sixteen MD5 lanes in AVX-512 registers: each step's function is one three-input logic
// instruction and the rotation one instruction, so a step takes about half the operations of
// AVX2's on twice the lanes. Whether that wins depends on the processor (some split 512-bit
// operations in two, or slow down under them): the choice measures it.
#include "digest/md5_lanes_x86.hpp"

#ifdef EMPREINTE_MD5_LANES_X86

#include <cstdint>
#include <immintrin.h>

// GCC 12's AVX-512 intrinsics start their results from an undefined vector, which its own
// analysis then reports as used uninitialized wherever they inline.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace digest {

namespace {

#define EMPREINTE_LANES_TARGET __attribute__((target("avx512f")))
#define EMPREINTE_LANES_INLINE EMPREINTE_LANES_TARGET inline __attribute__((always_inline))

// The truth table of a function of three inputs, as the logic instruction takes it.
constexpr int Table(int (*f)(int, int, int)) {
    return f(0xf0, 0xcc, 0xaa) & 0xff;
}
constexpr int kF = Table([](int b, int c, int d) { return (b & c) | (~b & d); });
constexpr int kG = Table([](int b, int c, int d) { return (b & d) | (c & ~d); });
constexpr int kH = Table([](int b, int c, int d) { return b ^ c ^ d; });
constexpr int kI = Table([](int b, int c, int d) { return c ^ (b | ~d); });

struct Avx512 {
    using V = __m512i;
    EMPREINTE_LANES_INLINE static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
    EMPREINTE_LANES_INLINE static V Set1(std::uint32_t w) {
        return _mm512_set1_epi32(static_cast<int>(w));
    }
    template <int S> EMPREINTE_LANES_INLINE static V Rol(V a) { return _mm512_rol_epi32(a, S); }
    EMPREINTE_LANES_INLINE static V F(V b, V c, V d) {
        return _mm512_ternarylogic_epi32(b, c, d, kF);
    }
    EMPREINTE_LANES_INLINE static V G(V b, V c, V d) {
        return _mm512_ternarylogic_epi32(b, c, d, kG);
    }
    EMPREINTE_LANES_INLINE static V H(V b, V c, V d) {
        return _mm512_ternarylogic_epi32(b, c, d, kH);
    }
    EMPREINTE_LANES_INLINE static V I(V b, V c, V d) {
        return _mm512_ternarylogic_epi32(b, c, d, kI);
    }
};

#include "digest/md5_lanes_rounds.hpp"

// Turns sixteen rows of sixteen words (row i: the block of lane i) into sixteen vectors of one
// word each, lane by lane.
EMPREINTE_LANES_INLINE void Transpose(__m512i r[16]) {
    // u[4 * g + j], for the rows 4g to 4g + 3: in its 128-bit quarter q, word 4q + j of each.
    __m512i u[16];
    for (int g = 0; g < 4; ++g) {
        const __m512i lo0 = _mm512_unpacklo_epi32(r[4 * g], r[4 * g + 1]);
        const __m512i hi0 = _mm512_unpackhi_epi32(r[4 * g], r[4 * g + 1]);
        const __m512i lo1 = _mm512_unpacklo_epi32(r[4 * g + 2], r[4 * g + 3]);
        const __m512i hi1 = _mm512_unpackhi_epi32(r[4 * g + 2], r[4 * g + 3]);
        u[4 * g + 0] = _mm512_unpacklo_epi64(lo0, lo1);
        u[4 * g + 1] = _mm512_unpackhi_epi64(lo0, lo1);
        u[4 * g + 2] = _mm512_unpacklo_epi64(hi0, hi1);
        u[4 * g + 3] = _mm512_unpackhi_epi64(hi0, hi1);
    }
    // Then the quarters: word 4q + j gathers quarter q of u[j], u[4 + j], u[8 + j], u[12 + j].
    for (int j = 0; j < 4; ++j) {
        const __m512i v0 = _mm512_shuffle_i32x4(u[j], u[4 + j], 0x44);
        const __m512i v1 = _mm512_shuffle_i32x4(u[j], u[4 + j], 0xee);
        const __m512i v2 = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0x44);
        const __m512i v3 = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0xee);
        r[j] = _mm512_shuffle_i32x4(v0, v2, 0x88);
        r[4 + j] = _mm512_shuffle_i32x4(v0, v2, 0xdd);
        r[8 + j] = _mm512_shuffle_i32x4(v1, v3, 0x88);
        r[12 + j] = _mm512_shuffle_i32x4(v1, v3, 0xdd);
    }
}

EMPREINTE_LANES_TARGET void Run(std::uint32_t* state, const unsigned char* const* data,
                                std::size_t blocks) {
    __m512i s[4];
    for (int w = 0; w < 4; ++w)
        s[w] = _mm512_loadu_si512(state + 16 * w);
    for (std::size_t block = 0; block < blocks; ++block) {
        __m512i x[16];
        for (int lane = 0; lane < 16; ++lane)
            x[lane] = _mm512_loadu_si512(data[lane] + 64 * block);
        Transpose(x);
        LaneBlock<Avx512>(s, x);
    }
    for (int w = 0; w < 4; ++w)
        _mm512_storeu_si512(state + 16 * w, s[w]);
}

} // namespace

const Md5LaneKernel& Avx512Md5Kernel() {
    static const Md5LaneKernel kernel{"avx512-16", 16, Run};
    return kernel;
}

} // namespace digest

#endif
