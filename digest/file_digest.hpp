#pragma once

#include "digest/algorithm.hpp"
#include "digest/file_md5.hpp"

#include "digest/hash_context.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace digest {

// Reads for every digest but MD5 ask for this many bytes, on the caller's thread or ahead:
// fewer calls to the system, where each costs as much as hashing a few KiB (measured:
// bench/list-bench.sh, bench/digest-bench.sh).
constexpr std::size_t kShaReadSize = 64 * 1024;

// The file's digest by that algorithm as lowercase hexadecimal digits, with every rule of
// FileMd5: the same open, the same refusals and errors, the same observer. MD5 reads 4096 bytes
// at a time; the others kShaReadSize. Raises Error before the open when the system cannot give
// the algorithm.
std::u16string FileDigest(const std::u16string& path, Algorithm algorithm,
                          ReadObserver* observer = nullptr, ReadThread reads = ReadThread::Ahead);

// One digest of a file, among those of one read.
struct AlgorithmDigest {
    Algorithm algorithm = Algorithm::Md5;
    std::u16string digest; // lowercase hexadecimal digits
    bool operator==(const AlgorithmDigest&) const = default;
};

// The file's digests by every algorithm of the set, in the enum's order, from a single read of
// it (none, unread, for an empty set), with every rule of FileDigest. Reading ahead, the first
// digest is made on the caller's thread and the others on the reading thread; with the reads on
// the caller's thread (both cores have work already) all are made there, one after the other.
// alsoFed, when given, is fed the same bytes besides (a detached signature's hash), with the
// others; its Final is the caller's.
std::vector<AlgorithmDigest> FileDigests(const std::u16string& path, AlgorithmSet algorithms,
                                         ReadObserver* observer = nullptr,
                                         ReadThread reads = ReadThread::Ahead,
                                         std::unique_ptr<HashContext> alsoFed = nullptr);

// A checksum held against a file's digests by each of its candidate algorithms, from one read.
struct ChecksumMatch {
    std::optional<Algorithm> matched;     // the algorithm whose digest is the checksum
    std::vector<AlgorithmDigest> digests; // every digest computed, each candidate's
};
// The checksum's letter case does not count. Raises what FileDigests raises.
ChecksumMatch MatchChecksum(const std::u16string& path, std::u16string_view checksum,
                            AlgorithmSet candidates, ReadObserver* observer = nullptr,
                            ReadThread reads = ReadThread::Ahead,
                            std::unique_ptr<HashContext> alsoFed = nullptr);

} // namespace digest
