/*
 * Converts between UTF-16 path texts and the byte names of the system, and completes paths purely
 * as text: getcwd is the one system call, and no component is looked up. AbsolutePathText splits a
 * name at slashes, folds it and joins it again. PathNextTo cuts a file's absolute path after its
 * last slash and sends the joined name through AbsolutePathText once more, so its results are
 * folded alike.
 */
#include "digest/native_path.hpp"

#include "digest/utf.hpp"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace digest {

std::optional<std::string> NativePath(const std::u16string& path) {
    if (path.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    return Utf16ToUtf8(path);
}

std::u16string PathText(std::string_view nativeBytes) {
    return Utf8ToUtf16(nativeBytes);
}

namespace {

std::u16string CurrentDirectory() {
    std::vector<char> buffer(4096);
    // ERANGE means that the buffer is too small, so it doubles (4096, 8192, ...) until the name
    // fits; any other failure ends the loop with the root.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return u"/";
        buffer.resize(buffer.size() * 2);
    }
    return PathText(buffer.data());
}

} // namespace

std::u16string AbsolutePathText(const std::u16string& path) {
    const std::u16string full =
        (!path.empty() && path.front() == u'/') ? path : CurrentDirectory() + u"/" + path;
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t end = full.find(u'/', start);
        if (end == std::u16string::npos)
            end = full.size();
        std::u16string part = full.substr(start, end - start);
        // With nothing left to remove, ".." is dropped: "/../a" becomes "/a". In full,
        // "/a/./b/../c/" leaves the parts a and c.
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::u16string result;
    for (const auto& part : parts)
        result += u"/" + part;
    // A name that ends with a separator keeps it, as the system keeps it in a completed name.
    if (!full.empty() && full.back() == u'/' && !parts.empty())
        result += u'/';
    return result.empty() ? u"/" : result;
}

std::u16string PathNextTo(const std::u16string& file, const std::u16string& name) {
    if (!name.empty() && name.front() == u'/')
        return AbsolutePathText(name);
    const std::u16string full = AbsolutePathText(file);
    // The absolute path starts with a slash, so rfind finds one, and the + 1 keeps it: "/d/list"
    // and "x" give "/d/x".
    return AbsolutePathText(full.substr(0, full.rfind(u'/') + 1) + name);
}

bool SamePathText(const std::u16string& a, const std::u16string& b) {
    return a == b;
}

std::vector<std::u16string> ArgumentTexts(int argc, const char* const* argv) {
    std::vector<std::u16string> texts;
    for (int i = 1; i < argc; ++i)
        texts.push_back(PathText(argv[i]));
    return texts;
}

} // namespace digest
