#pragma once

#include <string>

namespace digest {

// True when the path, links followed, names something that can be digested to an end:
// a regular file or a block device. Directories, FIFOs, sockets and character devices are not
// (they would block the reader or never end). A link counts only when its target opens for
// reading. On Windows: anything that is no folder; through a link or junction, a target that
// opens for reading or that another program holds without sharing. An empty path names nothing.
bool IsExistingFile(const std::u16string& path);

// True when the path, links followed, names a folder.
bool IsFolder(const std::u16string& path);

} // namespace digest
