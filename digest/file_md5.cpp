#include "digest/file_md5.hpp"

#include "digest/digest_error.hpp"
#include "digest/md5.hpp"
#include "digest/native_path.hpp"
#include "digest/open_file.hpp"
#include "digest/read_ahead.hpp"
#include "digest/read_hook.hpp"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace digest {

namespace {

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

std::u16string FileMd5(const std::u16string& path, ReadObserver* observer, ReadThread reads) {
    std::uint64_t sizeAtOpen = 0;
    // Shared with the reads: a read left running after a stop keeps its file until it returns.
    const auto file = std::make_shared<const OpenFile>(OpenForDigest(path, sizeAtOpen));
    Md5 md5;
    if (observer)
        observer->Opened(sizeAtOpen);

    // The reads may run on a thread of their own; the hashing and the observer stay here.
    std::uint64_t total = 0;
    const ReadPiece read = [file, path](unsigned char* buffer, std::size_t size) {
        return ReadSome(path, file->fd(), buffer, size);
    };
    const TakePiece take = [&](const unsigned char* bytes, std::size_t size) {
        md5.Update(bytes, size);
        total += size;
        if (observer && !observer->Read(total))
            throw Cancelled();
    };
    if (reads == ReadThread::Caller)
        ReadOnCaller(read, take);
    else
        ReadAhead(read, take, [&] {
            if (observer && !observer->Waiting(total))
                throw Cancelled();
        });
    return HexText(md5.Final());
}

} // namespace digest
