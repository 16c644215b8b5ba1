#pragma once

#include "digest/algorithm.hpp"
#include "digest/file_md5.hpp"

#include <cstddef>
#include <string>

namespace digest {

// Reads of the SHA family on the caller's thread ask for this many bytes: fewer calls to the
// system, where each costs as much as hashing a few KiB (measured: bench/list-bench.sh).
constexpr std::size_t kShaReadSize = 64 * 1024;

// The file's digest by that algorithm as lowercase hexadecimal digits, with every rule of
// FileMd5: the same open, the same refusals and errors, the same observer. MD5 reads 4096 bytes
// at a time; the others kShaReadSize on the caller's thread (4096 when reading ahead). Raises
// Error before the open when the system cannot give the algorithm.
std::u16string FileDigest(const std::u16string& path, Algorithm algorithm,
                          ReadObserver* observer = nullptr, ReadThread reads = ReadThread::Ahead);

} // namespace digest
