#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace digest {

#ifdef _WIN32
using NativeHandle = void*; // a HANDLE
#else
using NativeHandle = int; // a file descriptor
#endif

// A file opened for reading, as the digest and the checksum lists open one: an existing file
// only, read access only, others still allowed to read and write it (but not to delete or rename
// it), and never an open that waits. Closed when it goes, on every way out.
class NativeFile {
  public:
    // Raises FileOpenError, which names the path as given: the open failed, or the path names
    // something a digest cannot read to an end (a folder, a pipe, a terminal, a device that
    // never ends).
    static NativeFile OpenForDigest(const std::u16string& path);
    // The same open and the same refusals, told by openError() instead of raised: a list of
    // thousands of absent files costs no exception each.
    static NativeFile TryOpenForDigest(const std::u16string& path);
    // The same open, of a file of any kind; nothing open when it fails.
    static NativeFile Open(const std::u16string& path);

    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    NativeFile& operator=(NativeFile&&) = delete;

    bool isOpen() const;
    // The system's error code of a failed open, or of a kind refused (TryOpenForDigest); 0 when
    // it opened.
    int openError() const { return openError_; }
    // A plain file: no folder, device, pipe or the like.
    bool isRegular() const { return regular_; }
    // The size when it was opened; 0 when the system reports none.
    std::uint64_t sizeAtOpen() const { return sizeAtOpen_; }

    // Up to size bytes, through the digest's read function (read_hook.hpp); 0 at the end.
    // An interrupted read is made again; a failed one raises FileReadError.
    std::size_t ReadForDigest(unsigned char* buffer, std::size_t size) const;
    // Up to size bytes through the same read function; 0 at the end, nothing on failure.
    std::optional<std::size_t> Read(unsigned char* buffer, std::size_t size) const;

  private:
    NativeFile(NativeHandle handle, std::u16string path)
        : handle_(handle), path_(std::move(path)) {}
    // The system's error code that refuses a file of this kind to a digest; 0 when it may be read.
    int KindError() const;
    // Tells the system that the file will be read once, front to back.
    void AdviseSequential() const;

    NativeHandle handle_;
    std::u16string path_;
    std::uint64_t sizeAtOpen_ = 0;
    bool regular_ = false;
    unsigned kind_ = 0; // st_mode, or on Windows the answer of GetFileType
    int openError_ = 0; // the system's error code of a failed open
};

// The size the file has now, links followed; 0 for what is no plain file or does not exist.
std::uint64_t RegularFileSizeNow(const std::u16string& path);

// Whether the system's error code of a failed open says that the file, or a folder on its way,
// does not exist.
bool IsMissingFileError(int errorCode);

// The system's own text for one of its error codes (errno, or GetLastError on Windows), as it
// gives it: in the user's language, untrimmed.
std::u16string NativeErrorText(int errorCode);

} // namespace digest
