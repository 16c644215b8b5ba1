#include "digest/file_digest.hpp"

#include "digest/digest_error.hpp"
#include "digest/hash_context.hpp"
#include "digest/native_file.hpp"
#include "digest/read_ahead.hpp"
#include "digest/text_rules.hpp"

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

// Opens the file and hands each of its pieces to `hash`, with the observer told as FileMd5 tells
// it. readSize: the reads' size, on the caller's thread or ahead. onReader: reading ahead, takes
// each piece on the reading thread too (ReadAhead); on the caller's thread, before `hash`.
template <class Hash>
void ReadInto(const std::u16string& path, Hash& hash, ReadObserver* observer, ReadThread reads,
              std::size_t readSize, const TakePiece& onReader = {}) {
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
        hash.Update(bytes, size);
        total += size;
        if (observer && !observer->Read(total))
            throw Cancelled();
    };
    if (reads == ReadThread::Caller)
        ReadOnCaller(read, take, readSize, onReader);
    else
        ReadAhead(
            read, take,
            [&] {
                if (observer && !observer->Waiting(total))
                    throw Cancelled();
            },
            readSize, onReader);
}

using Hashes = std::vector<std::unique_ptr<HashContext>>;

void UpdateAll(const Hashes& hashes, const unsigned char* bytes, std::size_t size) {
    for (const auto& hash : hashes)
        hash->Update(bytes, size);
}

} // namespace

std::u16string FileDigest(const std::u16string& path, Algorithm algorithm, ReadObserver* observer,
                          ReadThread reads) {
    const std::unique_ptr<HashContext> hash = NewHashContext(algorithm);
    ReadInto(path, *hash, observer, reads,
             algorithm == Algorithm::Md5 ? kReadSize : kShaReadSize);
    return HexText(hash->Final());
}

std::vector<AlgorithmDigest> FileDigests(const std::u16string& path, AlgorithmSet algorithms,
                                         ReadObserver* observer, ReadThread reads,
                                         std::unique_ptr<HashContext> alsoFed) {
    const std::vector<Algorithm> list = algorithms.List();
    if (list.empty())
        return {};
    if (list.size() == 1 && !alsoFed)
        return {AlgorithmDigest{list.front(), FileDigest(path, list.front(), observer, reads)}};
    // The first digest is made on the caller's thread, the others on the reading thread, between
    // its reads: two digests then cost about the time of the slower, with no third thread taking
    // turns with them on two cores. The reading thread owns them with its reads (a stop may
    // leave it in a read), and has made its last update once the last piece is taken.
    const std::unique_ptr<HashContext> first = NewHashContext(list.front());
    const auto others = std::make_shared<Hashes>();
    for (std::size_t i = 1; i < list.size(); ++i)
        others->push_back(NewHashContext(list[i]));
    if (alsoFed)
        others->push_back(std::move(alsoFed));
    ReadInto(path, *first, observer, reads,
             list == std::vector{Algorithm::Md5} ? kReadSize : kShaReadSize,
             [others](const unsigned char* bytes, std::size_t size) {
                 UpdateAll(*others, bytes, size);
             });
    std::vector<AlgorithmDigest> named;
    named.push_back(AlgorithmDigest{list.front(), HexText(first->Final())});
    for (std::size_t i = 1; i < list.size(); ++i)
        named.push_back(AlgorithmDigest{list[i], HexText((*others)[i - 1]->Final())});
    return named;
}

ChecksumMatch MatchChecksum(const std::u16string& path, std::u16string_view checksum,
                            AlgorithmSet candidates, ReadObserver* observer, ReadThread reads,
                            std::unique_ptr<HashContext> alsoFed) {
    ChecksumMatch match;
    match.digests = FileDigests(path, candidates, observer, reads, std::move(alsoFed));
    for (const AlgorithmDigest& digest : match.digests)
        if (SameTextNoCase(digest.digest, checksum))
            match.matched = digest.algorithm;
    return match;
}

} // namespace digest
