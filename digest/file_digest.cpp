#include "digest/file_digest.hpp"

#include "digest/digest_error.hpp"
#include "digest/hash_context.hpp"
#include "digest/native_file.hpp"
#include "digest/read_ahead.hpp"

#include <memory>

namespace digest {

namespace {

std::u16string HexText(const std::vector<unsigned char>& digest) {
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

std::u16string FileDigest(const std::u16string& path, Algorithm algorithm, ReadObserver* observer,
                          ReadThread reads) {
    const std::unique_ptr<HashContext> hash = NewHashContext(algorithm);
    // Shared with the reads: a read left running after a stop keeps its file until it returns.
    const auto file = std::make_shared<const NativeFile>(NativeFile::OpenForDigest(path));
    if (observer)
        observer->Opened(file->sizeAtOpen());

    // The reads may run on a thread of their own; the hashing and the observer stay here.
    std::uint64_t total = 0;
    const ReadPiece read = [file](unsigned char* buffer, std::size_t size) {
        return file->ReadForDigest(buffer, size);
    };
    const TakePiece take = [&](const unsigned char* bytes, std::size_t size) {
        hash->Update(bytes, size);
        total += size;
        if (observer && !observer->Read(total))
            throw Cancelled();
    };
    if (reads == ReadThread::Caller)
        ReadOnCaller(read, take, algorithm == Algorithm::Md5 ? kReadSize : kShaReadSize);
    else
        ReadAhead(read, take, [&] {
            if (observer && !observer->Waiting(total))
                throw Cancelled();
        });
    return HexText(hash->Final());
}

} // namespace digest
