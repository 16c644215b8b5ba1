#include "digest/md5_blocks.hpp"

#include <bit>

// Each step is a = b + rotl(a + f(b, c, d) + word + constant, s), and only b comes from the step
// just before. So everything that does not need b is done first, off the chain of steps: the
// word and the constant are added to a, and so is the part of f that uses only c and d. The
// chain then carries 2 or 3 operations for f, the add, the rotation and the add of b: 4.5 cycles
// a byte at one operation a cycle. Compilers like to re-associate those sums, which puts the
// early terms back on the chain; an empty asm that claims to change a value stops that.

namespace digest {

namespace {

using u32 = std::uint32_t;

#if defined(__GNUC__) || defined(__clang__)
#define EMPREINTE_MD5_INLINE inline __attribute__((always_inline))
// The compiler must take x as computed here: no later sum is folded into the ones before.
EMPREINTE_MD5_INLINE void Pin(u32& x) {
    asm volatile("" : "+r"(x));
}
#else
#if defined(_MSC_VER)
#define EMPREINTE_MD5_INLINE __forceinline
#else
#define EMPREINTE_MD5_INLINE inline
#endif
// Without GNU asm the order is the compiler's; the result is the same.
EMPREINTE_MD5_INLINE void Pin(u32&) {}
#endif

// The sines of RFC 1321: floor(abs(sin(i + 1)) * 2^32).
constexpr u32 kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

EMPREINTE_MD5_INLINE u32 Load(const unsigned char* p) {
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

// F(b, c, d) = (b & c) | (~b & d), written d ^ (b & (c ^ d)) so that c ^ d is early.
template <int S> EMPREINTE_MD5_INLINE void F(u32& a, u32 b, u32 c, u32 d, u32 word, u32 t) {
    u32 early = c ^ d;
    a += word + t;
    Pin(a);
    Pin(early);
    a += d ^ (b & early);
    a = std::rotl(a, S) + b;
}

// G(b, c, d) = (b & d) | (c & ~d): the two parts never share a bit, so they add, and c & ~d
// is early.
template <int S> EMPREINTE_MD5_INLINE void G(u32& a, u32 b, u32 c, u32 d, u32 word, u32 t) {
    a += word + t;
    a += c & ~d;
    Pin(a);
    a += b & d;
    a = std::rotl(a, S) + b;
}

// H(b, c, d) = b ^ c ^ d, with c ^ d early.
template <int S> EMPREINTE_MD5_INLINE void H(u32& a, u32 b, u32 c, u32 d, u32 word, u32 t) {
    u32 early = c ^ d;
    a += word + t;
    Pin(a);
    Pin(early);
    a += b ^ early;
    a = std::rotl(a, S) + b;
}

// I(b, c, d) = c ^ (b | ~d), with ~d early.
template <int S> EMPREINTE_MD5_INLINE void I(u32& a, u32 b, u32 c, u32 d, u32 word, u32 t) {
    u32 early = ~d;
    a += word + t;
    Pin(a);
    Pin(early);
    a += c ^ (b | early);
    a = std::rotl(a, S) + b;
}

void Block(u32 state[4], const unsigned char* p) {
    u32 x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = Load(p + 4 * i);
    u32 a = state[0], b = state[1], c = state[2], d = state[3];

    F<7>(a, b, c, d, x[0], kT[0]);
    F<12>(d, a, b, c, x[1], kT[1]);
    F<17>(c, d, a, b, x[2], kT[2]);
    F<22>(b, c, d, a, x[3], kT[3]);
    F<7>(a, b, c, d, x[4], kT[4]);
    F<12>(d, a, b, c, x[5], kT[5]);
    F<17>(c, d, a, b, x[6], kT[6]);
    F<22>(b, c, d, a, x[7], kT[7]);
    F<7>(a, b, c, d, x[8], kT[8]);
    F<12>(d, a, b, c, x[9], kT[9]);
    F<17>(c, d, a, b, x[10], kT[10]);
    F<22>(b, c, d, a, x[11], kT[11]);
    F<7>(a, b, c, d, x[12], kT[12]);
    F<12>(d, a, b, c, x[13], kT[13]);
    F<17>(c, d, a, b, x[14], kT[14]);
    F<22>(b, c, d, a, x[15], kT[15]);

    G<5>(a, b, c, d, x[1], kT[16]);
    G<9>(d, a, b, c, x[6], kT[17]);
    G<14>(c, d, a, b, x[11], kT[18]);
    G<20>(b, c, d, a, x[0], kT[19]);
    G<5>(a, b, c, d, x[5], kT[20]);
    G<9>(d, a, b, c, x[10], kT[21]);
    G<14>(c, d, a, b, x[15], kT[22]);
    G<20>(b, c, d, a, x[4], kT[23]);
    G<5>(a, b, c, d, x[9], kT[24]);
    G<9>(d, a, b, c, x[14], kT[25]);
    G<14>(c, d, a, b, x[3], kT[26]);
    G<20>(b, c, d, a, x[8], kT[27]);
    G<5>(a, b, c, d, x[13], kT[28]);
    G<9>(d, a, b, c, x[2], kT[29]);
    G<14>(c, d, a, b, x[7], kT[30]);
    G<20>(b, c, d, a, x[12], kT[31]);

    H<4>(a, b, c, d, x[5], kT[32]);
    H<11>(d, a, b, c, x[8], kT[33]);
    H<16>(c, d, a, b, x[11], kT[34]);
    H<23>(b, c, d, a, x[14], kT[35]);
    H<4>(a, b, c, d, x[1], kT[36]);
    H<11>(d, a, b, c, x[4], kT[37]);
    H<16>(c, d, a, b, x[7], kT[38]);
    H<23>(b, c, d, a, x[10], kT[39]);
    H<4>(a, b, c, d, x[13], kT[40]);
    H<11>(d, a, b, c, x[0], kT[41]);
    H<16>(c, d, a, b, x[3], kT[42]);
    H<23>(b, c, d, a, x[6], kT[43]);
    H<4>(a, b, c, d, x[9], kT[44]);
    H<11>(d, a, b, c, x[12], kT[45]);
    H<16>(c, d, a, b, x[15], kT[46]);
    H<23>(b, c, d, a, x[2], kT[47]);

    I<6>(a, b, c, d, x[0], kT[48]);
    I<10>(d, a, b, c, x[7], kT[49]);
    I<15>(c, d, a, b, x[14], kT[50]);
    I<21>(b, c, d, a, x[5], kT[51]);
    I<6>(a, b, c, d, x[12], kT[52]);
    I<10>(d, a, b, c, x[3], kT[53]);
    I<15>(c, d, a, b, x[10], kT[54]);
    I<21>(b, c, d, a, x[1], kT[55]);
    I<6>(a, b, c, d, x[8], kT[56]);
    I<10>(d, a, b, c, x[15], kT[57]);
    I<15>(c, d, a, b, x[6], kT[58]);
    I<21>(b, c, d, a, x[13], kT[59]);
    I<6>(a, b, c, d, x[4], kT[60]);
    I<10>(d, a, b, c, x[11], kT[61]);
    I<15>(c, d, a, b, x[2], kT[62]);
    I<21>(b, c, d, a, x[9], kT[63]);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void Md5Blocks(std::uint32_t state[4], const unsigned char* data, std::size_t blocks) {
    for (; blocks > 0; --blocks, data += 64)
        Block(state, data);
}

} // namespace digest
