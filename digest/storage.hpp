#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace digest {

// Whether the files must be read one after the other: they live on a device whose reads seek
// (a hard disk; many USB sticks say so too), where two files read at once are read several
// times slower than one after the other, and not all of them are in memory already. Asks the
// block device under the mount of the first file that opens (its queue's "rotational"), and
// whether the pages of each file given are all cached. False when the system does not tell, and
// for files on no block device (a file system in memory, a network share).
bool MustReadOneAtATime(const std::vector<std::u16string>& paths);

// How the files of a list are read.
struct ListReads {
    // The files live where reads seek: a file is read to its end before the next opens.
    bool seeks = true;
    unsigned filesAtOnce = 1; // two only where nothing seeks and two threads read
};

// Decided for `count` files, pathAt(i) the path of the i-th, read by `threads` threads:
// MustReadOneAtATime asked of a few files from all along the list, unless `oneAtATime` says.
template <class PathAt>
ListReads PlanListReads(std::size_t count, const PathAt& pathAt, std::size_t threads,
                        std::optional<bool> oneAtATime) {
    constexpr std::size_t kSamples = 16;
    ListReads reads;
    if (oneAtATime) {
        reads.seeks = *oneAtATime;
    } else if (count >= 2) {
        std::vector<std::u16string> samples;
        const std::size_t step = std::max<std::size_t>(1, count / kSamples);
        for (std::size_t i = 0; i < count && samples.size() < kSamples; i += step)
            samples.push_back(pathAt(i));
        reads.seeks = MustReadOneAtATime(samples);
    }
    reads.filesAtOnce = reads.seeks || threads < 2 || count < 2 ? 1 : 2;
    return reads;
}

} // namespace digest
