#include "digest/storage.hpp"

namespace digest {

// Windows tells a seek penalty only to a handle on the volume's device, which needs rights a
// user may not have: two files at once, as on solid-state storage.
bool MustReadOneAtATime(const std::vector<std::u16string>&) {
    return false;
}

} // namespace digest
