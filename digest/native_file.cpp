/*
 * Opens a file for a digest and refuses unsuitable kinds; the throwing form wraps the one that
 * only records an error code.
 */
#include "digest/native_file.hpp"

#include "digest/digest_error.hpp"

namespace digest {

NativeFile NativeFile::OpenForDigest(const std::u16string& path) {
    NativeFile file = TryOpenForDigest(path);
    if (!file.isOpen())
        throw FileOpenError(path, file.openError_);
    return file;
}

NativeFile NativeFile::TryOpenForDigest(const std::u16string& path) {
    NativeFile file = Open(path);
    if (!file.isOpen())
        return file;
    if (const int refused = file.KindError()) {
        { const NativeFile closing(std::move(file)); } // leaves nothing open in file
        // The move above took the path along with the handle, so it is set again.
        file.path_ = path;
        file.openError_ = refused;
        return file;
    }
    file.AdviseSequential();
    return file;
}

} // namespace digest
