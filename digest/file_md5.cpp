#include "digest/file_md5.hpp"

#include "digest/digest_error.hpp"
#include "digest/md5.hpp"
#include "digest/native_path.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace digest {

namespace {

constexpr std::size_t kReadSize = 4096;

class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

OpenFile OpenForDigest(const std::u16string& path, std::uint64_t& sizeAtOpen) {
    const auto native = NativePath(path);
    if (!native)
        throw FileOpenError(path, EINVAL);
    const int fd = open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw FileOpenError(path, errno);
    OpenFile file(fd);
    struct stat status {};
    if (fstat(fd, &status) == 0) {
        // A folder opens here but cannot be read: say so instead of digesting nothing.
        if (S_ISDIR(status.st_mode))
            throw FileOpenError(path, EISDIR);
        sizeAtOpen = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

// -1 only for a failure other than an interruption.
ssize_t ReadSome(int fd, unsigned char* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

std::u16string HexText(const Md5::Digest& digest) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text;
    text.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

} // namespace

std::u16string FileMd5(const std::u16string& path, ReadObserver* observer) {
    std::uint64_t sizeAtOpen = 0;
    const OpenFile file = OpenForDigest(path, sizeAtOpen);
    Md5 md5;
    if (observer)
        observer->Opened(sizeAtOpen);

    std::array<unsigned char, kReadSize> buffer;
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ReadSome(file.fd(), buffer.data(), buffer.size());
        if (n <= 0)
            break;
        md5.Update(buffer.data(), static_cast<std::size_t>(n));
        total += static_cast<std::uint64_t>(n);
        if (observer && !observer->Read(total))
            throw Cancelled();
    }

    return HexText(md5.Final());
}

} // namespace digest
