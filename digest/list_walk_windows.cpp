/*
 * Lists folders and examines single paths through the Windows API. Ordinary entries are described
 * from the find data alone; links to files and paths given to Examine are opened by FollowedFile
 * to learn about their target. Failures travel as system error codes.
 */
#include "digest/list_walk_system.hpp"
#include "digest/native_path.hpp"

#include <windows.h>

namespace digest::walk_system {

namespace {

// The tag means something only when the reparse attribute is set. Reparse points with other tags
// are treated as the ordinary files or folders their attributes describe.
bool IsLink(DWORD attributes, DWORD tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT);
}

// A file's size with its links followed: the link's own entry tells none.
Found FollowedFile(const std::wstring& path) {
    Found found;
    // Without the flag for opening the reparse point itself, CreateFileW follows links. The backup
    // flag is needed to open a folder, and asking for attributes alone avoids needing the right to
    // read the contents.
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        found.error = static_cast<int>(GetLastError());
        return found;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        found.error = static_cast<int>(GetLastError());
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        found.kind = Kind::Folder;
    } else {
        found.kind = Kind::File;
        // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. Widening before
        // the shift keeps the high half.
        found.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    CloseHandle(file);
    return found;
}

std::u16string Text(const wchar_t* text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

} // namespace

bool ListFolder(const std::u16string& folder, std::vector<Found>& entries, int& error) {
    // Ends in a separator, so it serves both for the search, with "*" added, and as the prefix of
    // each entry's path below.
    std::u16string pattern = folder;
    if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/')
        pattern += u'\\';
    const auto wide = WidePath(pattern + u'*');
    if (!wide) {
        error = ERROR_INVALID_NAME;
        return false;
    }
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileExW(wide->c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(GetLastError());
        return false;
    }
    // The first entry is already in data when the search opens, so the test comes last; continue
    // also goes on to FindNextFileW.
    do {
        const std::u16string name = Text(data.cFileName);
        if (name == u"." || name == u"..")
            continue;
        Found found;
        const bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (IsLink(data.dwFileAttributes, data.dwReserved0)) {
            // The link's own attributes already say it is a folder link, so its target is not
            // opened and a broken one is still a FolderLink.
            if (folderEntry) {
                found.kind = Kind::FolderLink;
            } else if (const auto path = WidePath(pattern + name)) {
                found = FollowedFile(*path);
                if (found.kind == Kind::Folder)
                    found.kind = Kind::FolderLink;
            }
        } else if (folderEntry) {
            found.kind = Kind::Folder;
        } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
            found.kind = Kind::Special;
        } else {
            found.kind = Kind::File;
            found.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
        // Set after the branches, because FollowedFile replaces the whole Found.
        found.name = name;
        found.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 || name.front() == u'.';
        entries.push_back(std::move(found));
    } while (FindNextFileW(find, &data));
    // Read before FindClose, which could change it. Any code but the normal end means the listing
    // is incomplete.
    const DWORD ended = GetLastError();
    FindClose(find);
    if (ended != ERROR_NO_MORE_FILES) {
        error = static_cast<int>(ended);
        return false;
    }
    return true;
}

// A link to a folder is reported as Folder here, while ListFolder reports it as FolderLink.
Found Examine(const std::u16string& path) {
    const auto wide = WidePath(path);
    if (!wide)
        return Found{{}, Kind::Unreadable, 0, false, ERROR_INVALID_NAME};
    return FollowedFile(*wide);
}

} // namespace digest::walk_system
