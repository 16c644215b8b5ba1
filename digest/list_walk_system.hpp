#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the walk of a new list asks of the system's folders: the one part that differs between
// POSIX and Windows (list_walk_posix.cpp, list_walk_windows.cpp).
namespace digest::walk_system {

#ifdef _WIN32
inline constexpr char16_t kSeparator = u'\\';
#else
inline constexpr char16_t kSeparator = u'/';
#endif

enum class Kind { File, Folder, FolderLink, Special, Unreadable };

struct Found {
    std::u16string name; // in its folder; for Examine, empty
    Kind kind = Kind::Unreadable;
    std::uint64_t size = 0; // File: links followed
    bool hidden = false;
    int error = 0; // Unreadable: the system's error code
};

// The entries of a folder, without "." and "..". False, with the system's error code, when it
// cannot be listed.
bool ListFolder(const std::u16string& folder, std::vector<Found>& entries, int& error);

// What the path names, links followed: a folder given as a link is walked.
Found Examine(const std::u16string& path);

} // namespace digest::walk_system
