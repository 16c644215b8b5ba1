#include "digest/file_exists.hpp"
#include "digest/file_kind_posix.hpp"
#include "digest/native_file.hpp"
#include "digest/native_path.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace digest {

namespace {

bool MeansNoSuchFile(int errorNumber) {
    return errorNumber == ENOENT || errorNumber == ENOTDIR || errorNumber == ENAMETOOLONG ||
           errorNumber == ELOOP;
}

bool IsLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Through a link, only the open decides whether the target may be read: the link's own
// status says nothing of it. The digest's own open, which never waits.
bool OpensForReading(const std::u16string& path) {
    return NativeFile::Open(path).isOpen();
}

// When the status cannot be read for another reason (a folder on the way that may be read but
// not searched, say), the name's entry in its folder's listing decides.
bool ListedAsDigestible(const std::string& path) {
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
            return MayBeDigestibleEntry(entry->d_type);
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
        return IsDigestibleKind(status.st_mode) && (!IsLink(*native) || OpensForReading(path));
    if (MeansNoSuchFile(errno))
        return false;
    return ListedAsDigestible(*native);
}

bool IsFolder(const std::u16string& path) {
    const auto native = NativePath(path);
    struct stat status {};
    return native && !native->empty() && stat(native->c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

} // namespace digest
