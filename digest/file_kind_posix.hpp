#pragma once

#include <dirent.h>
#include <sys/stat.h>

namespace digest {

// The kinds of file a digest reads to an end without waiting: regular files and block devices.
// Folders, FIFOs and sockets would wait, character devices such as /dev/zero never end.
inline bool IsDigestibleKind(mode_t mode) {
    return S_ISREG(mode) || S_ISBLK(mode);
}

// The same for a folder listing's entry. A link, or an entry whose kind the listing does not
// give, may still lead to a file that can be digested.
inline bool MayBeDigestibleEntry(unsigned char entryType) {
    return entryType == DT_UNKNOWN || entryType == DT_LNK || IsDigestibleKind(DTTOIF(entryType));
}

} // namespace digest
