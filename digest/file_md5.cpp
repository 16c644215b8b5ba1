#include "digest/file_md5.hpp"

#include "digest/digest_error.hpp"
#include "digest/md5.hpp"
#include "digest/native_file.hpp"
#include "digest/read_ahead.hpp"

#include <memory>

namespace digest {

namespace {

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
    // Shared with the reads: a read left running after a stop keeps its file until it returns.
    const auto file = std::make_shared<const NativeFile>(NativeFile::OpenForDigest(path));
    Md5 md5;
    if (observer)
        observer->Opened(file->sizeAtOpen());

    // The reads may run on a thread of their own; the hashing and the observer stay here.
    std::uint64_t total = 0;
    const ReadPiece read = [file](unsigned char* buffer, std::size_t size) {
        return file->ReadForDigest(buffer, size);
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
