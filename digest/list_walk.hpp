#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace digest {

// What the walk of the files given for a new checksum list takes.
struct WalkRequest {
    std::vector<std::u16string> given; // files and folders, as the user gave them
    std::u16string listFolder;         // where the list goes: its names count from there
    std::u16string listName;           // the list's own file name, never listed
    bool includeHidden = true;         // names starting with "." (on Windows, hidden ones too)
    // Once it holds, the walk stops at its next folder, with what it found so far.
    const std::atomic<bool>* stop = nullptr;
};

// A file the list will hold.
struct WalkedFile {
    std::string name;    // as the list writes it, before escapes: the bytes of its path
                         // relative to the list's folder, folders separated by "/"
    std::u16string path; // where it is opened
    std::uint64_t size = 0;
};

// Why something met on the walk is not in the list.
enum class LeftOutReason {
    Special,    // a FIFO, a socket or a device: nothing a list checks
    FolderLink, // a link to a folder, not followed so that no loop is possible
    Unreadable, // a folder that cannot be listed, a broken link, or a path that cannot be examined
};

struct LeftOut {
    std::string name; // as WalkedFile::name
    LeftOutReason reason = LeftOutReason::Special;
    int error = 0;    // Unreadable: the system's error code
};

struct Walk {
    std::vector<WalkedFile> files; // sorted by their names' bytes, each once
    std::vector<LeftOut> leftOut;  // in the order met
};

// Every file given and every file under the folders given, recursively. Links to files are
// followed, links to folders are not (a folder given as a link is); the list itself and the
// signatures beside it (NAME.sig, .asc, .gpg, .sign) are never listed.
Walk WalkForList(const WalkRequest& request);

// The folder holding all that was given: a folder given counts as itself, a file as its folder.
// Absolute, without a trailing separator (except the root's).
std::u16string CommonFolder(const std::vector<std::u16string>& given);

// The file of that name in the folder: the path the list is written to.
std::u16string FileInFolder(const std::u16string& folder, const std::u16string& name);

// The name of a file as the list writes it: its path relative to the folder, with "/" between
// folders, "../" when it is outside; the path itself (with "/") when no relative name reaches it.
// Both absolute.
std::string RelativeListName(const std::u16string& folder, const std::u16string& path);

} // namespace digest
