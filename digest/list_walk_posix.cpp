/*
 * Lists folders and examines single paths through POSIX calls, both by way of Look, which turns a
 * stat result into a Found. Failures travel as errno values, each saved before a later call can
 * overwrite it.
 */
#include "digest/list_walk_system.hpp"
#include "digest/native_path.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace digest::walk_system {

namespace {

Kind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return Kind::File;
    if (S_ISDIR(mode))
        return Kind::Folder;
    return Kind::Special;
}

// What the entry of an open folder is: a link is followed to say what it leads to.
Found Look(int folder, const char* name) {
    // Starts as Unreadable, so the early returns need to set only the error.
    Found found;
    struct stat status {};
    // The entry itself is examined first, since a stat that follows links could not tell a link to
    // a folder from a folder.
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        found.error = errno;
        return found;
    }
    if (S_ISLNK(status.st_mode)) {
        if (fstatat(folder, name, &status, 0) != 0) {
            found.error = errno; // a broken link, or one whose target may not be reached
            return found;
        }
        found.kind = KindOf(status.st_mode);
        if (found.kind == Kind::Folder)
            found.kind = Kind::FolderLink;
    } else {
        found.kind = KindOf(status.st_mode);
    }
    if (found.kind == Kind::File)
        found.size = static_cast<std::uint64_t>(status.st_size);
    return found;
}

} // namespace

bool ListFolder(const std::u16string& folder, std::vector<Found>& entries, int& error) {
    const auto native = NativePath(folder);
    if (!native) {
        error = EINVAL;
        return false;
    }
    const int fd = open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    // On success the stream owns fd, and closedir closes it; only on failure must it be closed by
    // hand.
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        error = errno;
        if (fd >= 0)
            close(fd);
        return false;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared again after each entry because Look may have set it.
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Looked up relative to the open folder, so the folder's path is not resolved again for
        // each entry.
        Found found = Look(fd, entry->d_name);
        found.name = PathText(name);
        found.hidden = name.front() == '.';
        entries.push_back(std::move(found));
        errno = 0;
    }
    const int readError = errno;
    closedir(dir);
    if (readError != 0) {
        error = readError;
        return false;
    }
    return true;
}

Found Examine(const std::u16string& path) {
    const auto native = NativePath(path);
    if (!native)
        return Found{{}, Kind::Unreadable, 0, false, EINVAL};
    return Look(AT_FDCWD, native->c_str());
}

} // namespace digest::walk_system
