#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace digest {

// The most messages a kernel hashes at once.
constexpr std::size_t kMaxMd5Lanes = 16;

// An MD5 kernel over several independent messages at once, one a lane: MD5 is a chain within a
// message, but the messages of a list do not wait for each other, so eight of them fill the
// eight 32-bit lanes of an AVX2 register and sixteen those of an AVX-512 one.
struct Md5LaneKernel {
    // Runs `blocks` blocks of 64 bytes in every lane: lane i reads them one after another from
    // data[i]. state holds the four chaining words of every lane, word by word:
    // state[word * lanes + lane]. Every lane runs, busy or not: an idle one is given any block.
    using Run = void (*)(std::uint32_t* state, const unsigned char* const* data,
                         std::size_t blocks);

    const char* name; // "scalar", "avx2-8", "avx512-16": what the README and the bench print
    std::size_t lanes;
    Run run;
};

// The one-lane kernel: the scalar block, on every processor.
const Md5LaneKernel& ScalarMd5Kernel();

// The kernels this processor and its system can run, the scalar one first. The vector ones
// are built for their own instruction sets inside a baseline program and offered only when
// the processor has those instructions.
std::vector<Md5LaneKernel> AvailableMd5Kernels();

// The fastest of the available kernels, by bytes a second, measured once at the first call
// (a warm-up and a few short runs of each: well under a millisecond). The processor's flags
// alone do not decide: AVX-512 is slower than AVX2, or than the scalar block, on some
// processors. Safe to call from any thread.
const Md5LaneKernel& ChosenMd5Kernel();

// The bytes a second each kernel reached in the measurement behind ChosenMd5Kernel, in the
// order of AvailableMd5Kernels.
std::vector<double> MeasuredMd5KernelSpeeds();

} // namespace digest
