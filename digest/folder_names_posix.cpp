/*
 * Lists a folder through opendir and readdir, converting each name to UTF-16.
 */
#include "digest/folder_names.hpp"

#include "digest/native_path.hpp"

#include <dirent.h>

#include <string_view>

namespace digest {

std::vector<std::u16string> FolderNames(const std::u16string& folder) {
    const auto native = NativePath(folder);
    if (!native)
        return {};
    DIR* const listing = opendir(native->c_str());
    if (!listing)
        return {};
    std::vector<std::u16string> names;
    while (const dirent* found = readdir(listing)) {
        // This view points into readdir's own entry, which the next call may overwrite, so
        // PathText converts the name within the loop.
        const std::string_view name = found->d_name;
        if (name != "." && name != "..")
            names.push_back(PathText(name));
    }
    closedir(listing);
    return names;
}

} // namespace digest
