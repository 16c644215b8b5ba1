/*
 * Replaces a file through a temporary one in the same folder, using the Windows file calls. The
 * bytes are written and flushed, the handle is closed, and then the temporary file is moved over
 * the target. Any failure after creation deletes the temporary file and is sorted into an outcome,
 * with the system's code kept beside it.
 */
#include "digest/atomic_file.hpp"
#include "digest/native_path.hpp"

#include <algorithm>
#include <random>
#include <windows.h>

namespace digest {

namespace {

// A sharing violation counts as Refused: another program holds the file open in a way that forbids
// the access.
WriteResult Failure(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
        return {WriteOutcome::Refused, static_cast<int>(error)};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {WriteOutcome::Full, static_cast<int>(error)};
    default:
        return {WriteOutcome::Failed, static_cast<int>(error)};
    }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

WriteResult WriteFileAtomically(const std::u16string& path, std::string_view bytes) {
    const auto target = WidePath(path);
    if (!target)
        return {WriteOutcome::Failed, ERROR_INVALID_NAME};
    // Windows accepts both separators, so the last of either kind ends the folder.
    const std::size_t slash = path.find_last_of(u"\\/");
    const std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);

    std::random_device entropy;
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::string number = std::to_string(entropy() % 1000000);
        // The number is ASCII digits only, so each char widens to one UTF-16 unit unchanged.
        const auto wide = WidePath(folder + u"." + name + u"." +
                                   std::u16string(number.begin(), number.end()) + u".tmp");
        if (!wide)
            return {WriteOutcome::Failed, ERROR_INVALID_NAME};
        temporary = *wide;
        // CREATE_NEW fails on a name already taken, which leads to another number; any other error
        // ends the attempt. The share mode of 0 keeps other programs from opening the file while
        // it is written.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return Failure(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return Failure(ERROR_FILE_EXISTS);

    DWORD error = 0;
    if (!WriteAll(file, bytes) || !FlushFileBuffers(file))
        error = GetLastError();
    // The handle shares nothing, so the move would fail while it is open. The error was read
    // before this call, which could change the last error.
    CloseHandle(file);
    if (error == 0 && !MoveFileExW(temporary.c_str(), target->c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return Failure(error);
    }
    return {};
}

bool PathTaken(const std::u16string& path) {
    const auto wide = WidePath(path);
    // The attributes are those of a link itself, not of its target, so a broken link counts as
    // taken.
    return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace digest
