#include "digest/file_exists.hpp"
#include "digest/native_path.hpp"

#include <windows.h>

namespace digest {

namespace {

// Through a link or junction, only an open of its target decides. A target that another
// program holds without sharing is still there.
bool TargetOpens(const std::wstring& wide) {
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return true;
}

// When the attributes cannot be read for another reason (a file locked by the system, say),
// the name's entry in its folder decides.
bool ListedAsFile(const std::wstring& wide) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

bool IsExistingFile(const std::u16string& path) {
    const auto wide = WidePath(path);
    if (path.empty() || !wide)
        return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return false;
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || TargetOpens(*wide);
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return false;
    default:
        return ListedAsFile(*wide);
    }
}

bool IsFolder(const std::u16string& path) {
    const auto wide = WidePath(path);
    if (path.empty() || !wide)
        return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace digest
