#pragma once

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

} // namespace digest
