#include "digest/native_file.hpp"

#include "digest/digest_error.hpp"

namespace digest {

NativeFile NativeFile::OpenForDigest(const std::u16string& path) {
    NativeFile file = Open(path);
    if (!file.isOpen())
        throw FileOpenError(path, file.openError_);
    if (const int refused = file.KindError())
        throw FileOpenError(path, refused);
    file.AdviseSequential();
    return file;
}

} // namespace digest
