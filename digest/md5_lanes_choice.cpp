// Which kernel runs: those the processor can run, timed on a few blocks at the first use.
#include "digest/md5_lanes.hpp"
#include "digest/md5_lanes_x86.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

namespace digest {

namespace {

// Each timed run hashes this many bytes, spread over the kernel's lanes: about 5 to 25 µs.
constexpr std::size_t kTimedBytes = 16 * 1024;
// Timed runs of each kernel, after one that warms its code and its registers up; the fastest
// counts, as a run the system interrupted is only slower.
constexpr int kTimedRuns = 5;

double Speed(const Md5LaneKernel& kernel, const unsigned char* bytes) {
    const std::size_t blocks = kTimedBytes / 64 / kernel.lanes;
    const unsigned char* data[kMaxMd5Lanes];
    for (std::size_t lane = 0; lane < kernel.lanes; ++lane)
        data[lane] = bytes + lane * blocks * 64;
    std::uint32_t state[4 * kMaxMd5Lanes] = {};
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run <= kTimedRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        kernel.run(state, data, blocks);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (run > 0)
            best = std::min(best, took.count());
    }
    return double(kTimedBytes) / std::max(best, 1e-9);
}

struct Choice {
    std::vector<Md5LaneKernel> kernels;
    std::vector<double> speeds;
    std::size_t chosen = 0;
};

const Choice& TheChoice() {
    static const Choice choice = [] {
        Choice made;
        made.kernels = AvailableMd5Kernels();
        std::vector<unsigned char> bytes(kTimedBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
        for (const Md5LaneKernel& kernel : made.kernels)
            made.speeds.push_back(Speed(kernel, bytes.data()));
        made.chosen = static_cast<std::size_t>(
            std::max_element(made.speeds.begin(), made.speeds.end()) - made.speeds.begin());
        return made;
    }();
    return choice;
}

} // namespace

std::vector<Md5LaneKernel> AvailableMd5Kernels() {
    std::vector<Md5LaneKernel> kernels{ScalarMd5Kernel()};
#ifdef EMPREINTE_MD5_LANES_X86
    // The checks include the system's side: the registers must be saved by it (XGETBV).
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back(Avx2Md5Kernel());
    if (__builtin_cpu_supports("avx512f"))
        kernels.push_back(Avx512Md5Kernel());
#endif
    return kernels;
}

const Md5LaneKernel& ChosenMd5Kernel() {
    const Choice& choice = TheChoice();
    return choice.kernels[choice.chosen];
}

std::vector<double> MeasuredMd5KernelSpeeds() {
    return TheChoice().speeds;
}

} // namespace digest
