/*
 * Replaces a file by writing a new one in the same folder and renaming it over the old. The order
 * is what protects the old file: all bytes written, flushed, descriptor closed, and only then the
 * rename. The first error met is kept, the temporary file is removed, and the error is sorted into
 * an outcome for the caller.
 */
#include "digest/atomic_file.hpp"
#include "digest/native_path.hpp"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace digest {

namespace {

WriteResult Failure(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return {WriteOutcome::Refused, error};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {WriteOutcome::Full, error};
    default:
        return {WriteOutcome::Failed, error};
    }
}

// One write may take fewer bytes than asked, so the view shrinks by what was taken until it is
// empty. A call interrupted by a signal is simply repeated; on false, errno holds the cause.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

WriteResult WriteFileAtomically(const std::u16string& path, std::string_view bytes) {
    const auto native = NativePath(path);
    if (!native)
        return {WriteOutcome::Failed, EINVAL};
    const std::size_t slash = native->rfind('/');
    // The slash stays with the folder: "dir/a.md5" gives "dir/" and "a.md5". Without a slash the
    // folder is empty and the temporary file goes in the current directory. A rename works only
    // within one file system, hence the same folder.
    const std::string folder = slash == std::string::npos ? std::string() : native->substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? *native : native->substr(slash + 1);

    // Hidden, and named after the list, so that a temporary file a crash leaves says whose it is.
    std::random_device entropy;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "." + name + "." + std::to_string(entropy() % 1000000) + ".tmp";
        // O_EXCL makes open fail if the name is taken, so no existing file is written over; only
        // that failure draws another number.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST)
            return Failure(errno);
    }
    if (fd < 0)
        return Failure(EEXIST);

    int error = 0;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0)
        error = errno;
    // A late write error may show only at close, but it must not replace an earlier one.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), native->c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return Failure(error);
    }
    return {};
}

bool PathTaken(const std::u16string& path) {
    const auto native = NativePath(path);
    struct stat status {};
    return native && lstat(native->c_str(), &status) == 0;
}

} // namespace digest
