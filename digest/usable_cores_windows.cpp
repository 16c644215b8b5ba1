/*
 * Counts the set bits of the process's affinity mask (0x0F gives 4), or falls back to the hardware
 * count.
 */
#include "digest/usable_cores.hpp"

#include <bit>
#include <cstdint>
#include <thread>
#include <windows.h>

namespace digest {

unsigned UsableCores() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::thread::hardware_concurrency();
}

} // namespace digest
