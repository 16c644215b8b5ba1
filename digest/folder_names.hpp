#pragma once

#include <string>
#include <vector>

namespace digest {

// The names of everything in the folder, in the system's order, "." and ".." left out: one
// listing, whatever the names are. None when the folder cannot be listed.
std::vector<std::u16string> FolderNames(const std::u16string& folder);

} // namespace digest
