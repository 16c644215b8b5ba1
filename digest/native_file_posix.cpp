#include "digest/digest_error.hpp"
#include "digest/file_kind_posix.hpp"
#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/read_hook.hpp"
#include "digest/utf.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace digest {

namespace {

// Non-blocking, so that a FIFO put in place of the file cannot hold the open, and a read that
// would wait fails instead. No controlling terminal taken, nothing left to a child program.
int OpenForReading(const std::string& native) {
    return open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// strerror_r comes in two kinds: the GNU one returns the text, the POSIX one fills the buffer.
[[maybe_unused]] const char* ErrorTextOf(const char* returned, const char*) {
    return returned;
}
[[maybe_unused]] const char* ErrorTextOf(int, const char* buffer) {
    return buffer;
}

} // namespace

NativeFile NativeFile::Open(const std::u16string& path) {
    const auto native = NativePath(path);
    NativeFile file(native ? OpenForReading(*native) : -1, path);
    struct stat status {};
    if (!native || !file.isOpen() || fstat(file.handle_, &status) != 0) {
        NativeFile none(-1, path);
        none.openError_ = native ? errno : EINVAL;
        return none;
    }
    file.kind_ = status.st_mode;
    file.regular_ = S_ISREG(status.st_mode);
    file.sizeAtOpen_ = file.regular_ ? static_cast<std::uint64_t>(status.st_size) : 0;
    return file;
}

int NativeFile::KindError() const {
    if (IsDigestibleKind(kind_))
        return 0;
    // A folder opens but cannot be read: say so instead of digesting nothing.
    if (S_ISDIR(kind_))
        return EISDIR;
    // A FIFO, a socket or a character device would wait for a writer or never end.
    return ENOTSUP;
}

void NativeFile::AdviseSequential() const {
    // The system's default read-ahead (128 KiB) already covers a small file whole: the advice
    // would change nothing and cost a system call a file, which weighs in a list of thousands.
    constexpr std::uint64_t kCoveredByDefaultReadAhead = 128 * 1024;
    if (regular_ && sizeAtOpen_ <= kCoveredByDefaultReadAhead)
        return;
    posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

NativeFile::~NativeFile() {
    if (handle_ >= 0)
        close(handle_);
}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)),
      sizeAtOpen_(other.sizeAtOpen_), regular_(other.regular_), kind_(other.kind_),
      openError_(other.openError_) {}

bool NativeFile::isOpen() const {
    return handle_ >= 0;
}

std::size_t NativeFile::ReadForDigest(unsigned char* buffer, std::size_t size) const {
    for (;;) {
        const ssize_t n = ReadFileBytes(handle_, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileReadError(path_, errno);
    }
}

std::optional<std::size_t> NativeFile::Read(unsigned char* buffer, std::size_t size) const {
    for (;;) {
        const ssize_t n = ReadFileBytes(handle_, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            return std::nullopt;
    }
}

std::uint64_t RegularFileSizeNow(const std::u16string& path) {
    const auto native = NativePath(path);
    struct stat status {};
    if (!native || stat(native->c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

bool IsMissingFileError(int errorCode) {
    return errorCode == ENOENT || errorCode == ENOTDIR;
}

std::u16string NativeErrorText(int errorCode) {
    // The text follows the locale's messages and is written in its character set, as the rest
    // of the desktop's texts are; strerror_r because a digest may fail on any thread.
    char buffer[256] = {};
    return LocaleText(ErrorTextOf(strerror_r(errorCode, buffer, sizeof buffer), buffer));
}

} // namespace digest
