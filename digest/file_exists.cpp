#include "digest/file_exists.hpp"

#include "digest/native_path.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace digest {

namespace {

bool IsDigestible(mode_t mode) {
    return S_ISREG(mode) || S_ISBLK(mode);
}

bool MeansNoSuchFile(int errorNumber) {
    return errorNumber == ENOENT || errorNumber == ENOTDIR || errorNumber == ENAMETOOLONG ||
           errorNumber == ELOOP;
}

// When the status cannot be read for another reason (a folder on the way that may be read but
// not searched, say), the name's entry in its folder's listing decides.
bool ListedAsNonDirectory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        if (name == entry->d_name)
            return entry->d_type != DT_DIR;
    }
    return false;
}

} // namespace

bool IsExistingFile(const std::u16string& path) {
    const auto native = NativePath(path);
    if (!native || native->empty())
        return false;
    struct stat status {};
    if (stat(native->c_str(), &status) == 0)
        return IsDigestible(status.st_mode);
    if (MeansNoSuchFile(errno))
        return false;
    return ListedAsNonDirectory(*native);
}

} // namespace digest
