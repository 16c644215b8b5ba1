#include "digest/digest_error.hpp"
#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/read_hook.hpp"

#include <windows.h>

namespace digest {

namespace {

// Read access only, an existing file only, others still allowed to read and write it but not
// to delete or rename it. Binary by nature: no line ends are translated, no Ctrl-Z ends it.
HANDLE OpenForReading(const std::wstring& wide) {
    return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

NativeFile NativeFile::Open(const std::u16string& path) {
    const auto wide = WidePath(path);
    NativeFile file(wide ? OpenForReading(*wide) : INVALID_HANDLE_VALUE, path);
    if (!file.isOpen()) {
        file.openError_ = wide ? static_cast<int>(GetLastError()) : ERROR_INVALID_NAME;
        return file;
    }
    file.kind_ = GetFileType(file.handle_);
    file.regular_ = file.kind_ == FILE_TYPE_DISK;
    LARGE_INTEGER size{};
    if (file.regular_ && GetFileSizeEx(file.handle_, &size))
        file.sizeAtOpen_ = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

// Only disk files come to an end without waiting: a pipe would wait for a writer, the console or
// a port for input. Folders do not open at all for reading (access is denied).
int NativeFile::KindError() const {
    return kind_ == FILE_TYPE_DISK ? 0 : ERROR_NOT_SUPPORTED;
}

// The open's flags are FILE_ATTRIBUTE_NORMAL alone: the system finds out by itself.
void NativeFile::AdviseSequential() const {}

NativeFile::~NativeFile() {
    if (isOpen())
        CloseHandle(handle_);
}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)), path_(std::move(other.path_)),
      sizeAtOpen_(other.sizeAtOpen_), regular_(other.regular_), kind_(other.kind_),
      openError_(other.openError_) {}

bool NativeFile::isOpen() const {
    return handle_ != INVALID_HANDLE_VALUE;
}

std::size_t NativeFile::ReadForDigest(unsigned char* buffer, std::size_t size) const {
    unsigned long got = 0;
    if (!ReadFileBytes(handle_, buffer, static_cast<unsigned long>(size), &got)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        throw FileReadError(path_, static_cast<int>(error));
    }
    return got;
}

std::optional<std::size_t> NativeFile::Read(unsigned char* buffer, std::size_t size) const {
    unsigned long got = 0;
    if (!ReadFileBytes(handle_, buffer, static_cast<unsigned long>(size), &got))
        return GetLastError() == ERROR_HANDLE_EOF ? std::optional<std::size_t>(0) : std::nullopt;
    return got;
}

std::uint64_t RegularFileSizeNow(const std::u16string& path) {
    const auto wide = WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!wide || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsMissingFileError(int errorCode) {
    return errorCode == ERROR_FILE_NOT_FOUND || errorCode == ERROR_PATH_NOT_FOUND;
}

std::u16string NativeErrorText(int errorCode) {
    // The system's message table, in no particular language: the user's.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return {};
    std::u16string result(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    return result;
}

} // namespace digest
