/*
 * Fixes the algorithm to MD5 and leaves opening, reading and errors to FileDigest.
 */
#include "digest/file_md5.hpp"

#include "digest/file_digest.hpp"

namespace digest {

std::u16string FileMd5(const std::u16string& path, ReadObserver* observer, ReadThread reads) {
    return FileDigest(path, Algorithm::Md5, observer, reads);
}

} // namespace digest
