/*
 * Lists a folder by searching it with a wildcard pattern, one entry per step.
 */
#include "digest/folder_names.hpp"

#include "digest/native_path.hpp"

#include <windows.h>

#include <string_view>

namespace digest {

std::vector<std::u16string> FolderNames(const std::u16string& folder) {
    std::u16string pattern = folder;
    if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/')
        pattern += u'\\';
    pattern += u'*';
    const auto wide = WidePath(pattern);
    if (!wide)
        return {};
    WIN32_FIND_DATAW found;
    // Without the short names, and in large batches: a folder of downloads may hold thousands.
    const HANDLE search = FindFirstFileExW(wide->c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::vector<std::u16string> names;
    // The test comes last because FindFirstFileExW has already filled found with the first entry.
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if (name != u"." && name != u"..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

} // namespace digest
