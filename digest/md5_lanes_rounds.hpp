// The 64 steps of MD5 (RFC 1321) over vectors of lanes, shared by the vector kernels. Included
// inside an unnamed namespace of a kernel's file, after it defined EMPREINTE_LANES_TARGET (the
// function attribute of its instruction set): every function that touches its vectors must
// carry it, or they would not inline into one another. Ops gives the vector type V and
// Add, Set1, Rol<S>, F, G, H, I with that attribute.

#ifndef EMPREINTE_LANES_TARGET
#error "EMPREINTE_LANES_TARGET must name the kernel's instruction set"
#endif

// The sines of RFC 1321: floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kLaneSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// a = b + rotl(a + f(b, c, d) + x[k] + T[i], s); the word and the sine are summed first, off
// the chain of steps.
#define EMPREINTE_LANE_STEP(f, a, b, c, d, k, s, i)                                                \
    a = Ops::Add(b, Ops::template Rol<s>(Ops::Add(Ops::Add(x[k], Ops::Set1(kLaneSines[i])),      \
                                                  Ops::Add(a, Ops::f(b, c, d)))))

// Runs one block in every lane: x holds the block's 16 words, lane by lane; s the chaining
// words, updated.
template <class Ops>
EMPREINTE_LANES_TARGET inline __attribute__((always_inline)) void
LaneBlock(typename Ops::V s[4], const typename Ops::V x[16]) {
    using V = typename Ops::V;
    V a = s[0], b = s[1], c = s[2], d = s[3];

    EMPREINTE_LANE_STEP(F, a, b, c, d, 0, 7, 0);
    EMPREINTE_LANE_STEP(F, d, a, b, c, 1, 12, 1);
    EMPREINTE_LANE_STEP(F, c, d, a, b, 2, 17, 2);
    EMPREINTE_LANE_STEP(F, b, c, d, a, 3, 22, 3);
    EMPREINTE_LANE_STEP(F, a, b, c, d, 4, 7, 4);
    EMPREINTE_LANE_STEP(F, d, a, b, c, 5, 12, 5);
    EMPREINTE_LANE_STEP(F, c, d, a, b, 6, 17, 6);
    EMPREINTE_LANE_STEP(F, b, c, d, a, 7, 22, 7);
    EMPREINTE_LANE_STEP(F, a, b, c, d, 8, 7, 8);
    EMPREINTE_LANE_STEP(F, d, a, b, c, 9, 12, 9);
    EMPREINTE_LANE_STEP(F, c, d, a, b, 10, 17, 10);
    EMPREINTE_LANE_STEP(F, b, c, d, a, 11, 22, 11);
    EMPREINTE_LANE_STEP(F, a, b, c, d, 12, 7, 12);
    EMPREINTE_LANE_STEP(F, d, a, b, c, 13, 12, 13);
    EMPREINTE_LANE_STEP(F, c, d, a, b, 14, 17, 14);
    EMPREINTE_LANE_STEP(F, b, c, d, a, 15, 22, 15);

    EMPREINTE_LANE_STEP(G, a, b, c, d, 1, 5, 16);
    EMPREINTE_LANE_STEP(G, d, a, b, c, 6, 9, 17);
    EMPREINTE_LANE_STEP(G, c, d, a, b, 11, 14, 18);
    EMPREINTE_LANE_STEP(G, b, c, d, a, 0, 20, 19);
    EMPREINTE_LANE_STEP(G, a, b, c, d, 5, 5, 20);
    EMPREINTE_LANE_STEP(G, d, a, b, c, 10, 9, 21);
    EMPREINTE_LANE_STEP(G, c, d, a, b, 15, 14, 22);
    EMPREINTE_LANE_STEP(G, b, c, d, a, 4, 20, 23);
    EMPREINTE_LANE_STEP(G, a, b, c, d, 9, 5, 24);
    EMPREINTE_LANE_STEP(G, d, a, b, c, 14, 9, 25);
    EMPREINTE_LANE_STEP(G, c, d, a, b, 3, 14, 26);
    EMPREINTE_LANE_STEP(G, b, c, d, a, 8, 20, 27);
    EMPREINTE_LANE_STEP(G, a, b, c, d, 13, 5, 28);
    EMPREINTE_LANE_STEP(G, d, a, b, c, 2, 9, 29);
    EMPREINTE_LANE_STEP(G, c, d, a, b, 7, 14, 30);
    EMPREINTE_LANE_STEP(G, b, c, d, a, 12, 20, 31);

    EMPREINTE_LANE_STEP(H, a, b, c, d, 5, 4, 32);
    EMPREINTE_LANE_STEP(H, d, a, b, c, 8, 11, 33);
    EMPREINTE_LANE_STEP(H, c, d, a, b, 11, 16, 34);
    EMPREINTE_LANE_STEP(H, b, c, d, a, 14, 23, 35);
    EMPREINTE_LANE_STEP(H, a, b, c, d, 1, 4, 36);
    EMPREINTE_LANE_STEP(H, d, a, b, c, 4, 11, 37);
    EMPREINTE_LANE_STEP(H, c, d, a, b, 7, 16, 38);
    EMPREINTE_LANE_STEP(H, b, c, d, a, 10, 23, 39);
    EMPREINTE_LANE_STEP(H, a, b, c, d, 13, 4, 40);
    EMPREINTE_LANE_STEP(H, d, a, b, c, 0, 11, 41);
    EMPREINTE_LANE_STEP(H, c, d, a, b, 3, 16, 42);
    EMPREINTE_LANE_STEP(H, b, c, d, a, 6, 23, 43);
    EMPREINTE_LANE_STEP(H, a, b, c, d, 9, 4, 44);
    EMPREINTE_LANE_STEP(H, d, a, b, c, 12, 11, 45);
    EMPREINTE_LANE_STEP(H, c, d, a, b, 15, 16, 46);
    EMPREINTE_LANE_STEP(H, b, c, d, a, 2, 23, 47);

    EMPREINTE_LANE_STEP(I, a, b, c, d, 0, 6, 48);
    EMPREINTE_LANE_STEP(I, d, a, b, c, 7, 10, 49);
    EMPREINTE_LANE_STEP(I, c, d, a, b, 14, 15, 50);
    EMPREINTE_LANE_STEP(I, b, c, d, a, 5, 21, 51);
    EMPREINTE_LANE_STEP(I, a, b, c, d, 12, 6, 52);
    EMPREINTE_LANE_STEP(I, d, a, b, c, 3, 10, 53);
    EMPREINTE_LANE_STEP(I, c, d, a, b, 10, 15, 54);
    EMPREINTE_LANE_STEP(I, b, c, d, a, 1, 21, 55);
    EMPREINTE_LANE_STEP(I, a, b, c, d, 8, 6, 56);
    EMPREINTE_LANE_STEP(I, d, a, b, c, 15, 10, 57);
    EMPREINTE_LANE_STEP(I, c, d, a, b, 6, 15, 58);
    EMPREINTE_LANE_STEP(I, b, c, d, a, 13, 21, 59);
    EMPREINTE_LANE_STEP(I, a, b, c, d, 4, 6, 60);
    EMPREINTE_LANE_STEP(I, d, a, b, c, 11, 10, 61);
    EMPREINTE_LANE_STEP(I, c, d, a, b, 2, 15, 62);
    EMPREINTE_LANE_STEP(I, b, c, d, a, 9, 21, 63);

    s[0] = Ops::Add(s[0], a);
    s[1] = Ops::Add(s[1], b);
    s[2] = Ops::Add(s[2], c);
    s[3] = Ops::Add(s[3], d);
}

#undef EMPREINTE_LANE_STEP
