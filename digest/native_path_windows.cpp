/*
 * Completes, joins and compares paths by the rules of Windows, and turns them into wide names that
 * CreateFileW and its like accept. FullPath wraps GetFullPathNameW and is the base of the rest:
 * WidePath uses it to measure a name, AbsolutePathText to complete one. PathsNextTo picks a root
 * or folder from its stored file path, puts it before the name and lets AbsolutePathText fold the
 * result.
 */
#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

namespace digest {

namespace {

// wchar_t has 16 bits on Windows, as char16_t has, so this is a view and no copy: it holds only
// while text lives unchanged.
const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::u16string FullPath(const wchar_t* path) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // On success the length leaves out the final null; for a short buffer it is the size
        // needed, null included. A path of 300 characters first returns 301 for the 260 offered,
        // then 300 for 301, which is why only a smaller length counts as done.
        const DWORD length =
            GetFullPathNameW(path, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return reinterpret_cast<const char16_t*>(path);
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::u16string(buffer.begin(), buffer.end());
        }
        buffer.resize(length);
    }
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool StartsWithDrive(const std::u16string& path) {
    return path.size() >= 2 && path[1] == u':';
}

// "C:" of "C:\x", "\\server\share" of "\\server\share\x".
std::u16string RootOf(const std::u16string& full) {
    if (StartsWithDrive(full))
        return full.substr(0, 2);
    // The search starts behind the two leading separators and stops at the second one after them:
    // in "\\server\share\x" that is index 14, so the first 14 characters are the root. With fewer
    // separators the whole text is.
    std::size_t end = 2;
    for (int separators = 0; end < full.size() && separators < 2; ++end) {
        if (IsSeparator(full[end]) && ++separators == 2)
            break;
    }
    return full.substr(0, end);
}

} // namespace

std::optional<std::wstring> WidePath(const std::u16string& path) {
    if (path.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    constexpr std::u16string_view kLong = u"\\\\?\\";
    const std::u16string full = path.starts_with(kLong) ? path : FullPath(Wide(path));
    // The full path's length decides, but a short name goes back as it was given, still relative
    // if it was. 259 characters stay plain, 260 get the prefix.
    if (full.size() < MAX_PATH || path.starts_with(kLong))
        return std::wstring(path.begin(), path.end());
    // The long form takes the name literally: it must be full, with "\" only, which
    // GetFullPathNameW gives.
    const std::u16string longForm = full.starts_with(u"\\\\")
                                        ? std::u16string(u"\\\\?\\UNC\\") + full.substr(2)
                                        : std::u16string(kLong) + full;
    // For a server path the two leading backslashes give way to the prefix: "\\server\share\x"
    // becomes "\\?\UNC\server\share\x".
    return std::wstring(longForm.begin(), longForm.end());
}

std::u16string PathText(std::string_view nativeBytes) {
    return Utf8ToUtf16(nativeBytes);
}

std::u16string AbsolutePathText(const std::u16string& path) {
    return FullPath(Wide(path));
}

std::u16string PathNextTo(const std::u16string& file, const std::u16string& name) {
    return PathsNextTo(file)(name);
}

PathsNextTo::PathsNextTo(const std::u16string& file) : base_(AbsolutePathText(file)) {}

std::u16string PathsNextTo::operator()(const std::u16string& name) const {
    // Such a name brings its own root, so the file's path plays no part in completing it.
    if (StartsWithDrive(name) || (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])))
        return AbsolutePathText(name);
    // "\x" is on the drive (or the server's share) of the file that names it.
    if (!name.empty() && IsSeparator(name.front()))
        return AbsolutePathText(RootOf(base_) + name);
    // From "D:\lists\a.txt", the name "..\x" becomes "D:\lists\..\x", which GetFullPathNameW folds
    // to "D:\x".
    const auto folderEnd = base_.find_last_of(u"\\/");
    return AbsolutePathText(base_.substr(0, folderEnd + 1) + name);
}

// An ordinal comparison depends on no locale. A failed call returns 0, which is not CSTR_EQUAL, so
// the paths then count as different.
bool SamePathText(const std::u16string& a, const std::u16string& b) {
    return CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::u16string> ArgumentTexts(int, const char* const*) {
    // The wide command line: the narrow one has gone through the ANSI code page, which loses
    // every character it lacks.
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::u16string> texts;
    for (int i = 1; arguments && i < count; ++i)
        texts.push_back(reinterpret_cast<const char16_t*>(arguments[i]));
    // One call frees the array and its strings together, so the texts must be copied before it.
    LocalFree(arguments);
    return texts;
}

} // namespace digest
