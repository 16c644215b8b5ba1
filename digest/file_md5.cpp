#include "digest/file_md5.hpp"

#include "digest/digest_error.hpp"
#include "digest/native_path.hpp"
#include "digest/open_file.hpp"
#include "digest/read_hook.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace digest {

namespace {

constexpr std::size_t kReadSize = 4096;

// The errno that names a file of a kind the digest does not read.
int KindError(mode_t mode) {
    if (S_ISREG(mode) || S_ISBLK(mode))
        return 0;
    // A folder opens but cannot be read: say so instead of digesting nothing.
    if (S_ISDIR(mode))
        return EISDIR;
    // A FIFO, a socket or a character device would wait for a writer or never end.
    return ENOTSUP;
}

OpenFile OpenForDigest(const std::u16string& path, std::uint64_t& sizeAtOpen) {
    const auto native = NativePath(path);
    if (!native)
        throw FileOpenError(path, EINVAL);
    // Non-blocking, so that a FIFO put in place of the file cannot hold the open, and a read
    // that would wait fails instead.
    const int fd = open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw FileOpenError(path, errno);
    OpenFile file(fd);
    struct stat status {};
    if (fstat(fd, &status) != 0)
        throw FileOpenError(path, errno);
    if (const int refused = KindError(status.st_mode))
        throw FileOpenError(path, refused);
    sizeAtOpen = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

using Md5Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Md5Context NewMd5Context() {
    Md5Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        throw Error(u"MD5 n'est pas disponible dans la bibliothèque cryptographique");
    return context;
}

// The count of bytes read, 0 at the end of the file; an interrupted read is made again.
std::size_t ReadSome(const std::u16string& path, int fd, unsigned char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ReadFileBytes(fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileReadError(path, errno);
    }
}

std::u16string HexText(const unsigned char* bytes, unsigned int count) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text;
    text.reserve(count * 2);
    for (unsigned int i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

std::u16string FileMd5(const std::u16string& path, ReadObserver* observer) {
    std::uint64_t sizeAtOpen = 0;
    const OpenFile file = OpenForDigest(path, sizeAtOpen);
    const Md5Context context = NewMd5Context();
    if (observer)
        observer->Opened(sizeAtOpen);

    std::array<unsigned char, kReadSize> buffer;
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t n = ReadSome(path, file.fd(), buffer.data(), buffer.size());
        if (n == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer.data(), n);
        total += n;
        if (observer && !observer->Read(total))
            throw Cancelled();
    }

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    return HexText(digest.data(), length);
}

} // namespace digest
