/*
 * Converts between UTF-16 path texts and the byte names of the system, and joins names to folders
 * as text. PathInFolder does the joining: AbsolutePathText hands it the current directory,
 * PathsNextTo the folder it worked out once in its constructor. Inner "." and ".." parts pass
 * through untouched.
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
    // ERANGE alone means a short buffer and is worth another try at double the size; any other
    // error gives the root.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return u"/";
        buffer.resize(buffer.size() * 2);
    }
    return PathText(buffer.data());
}

} // namespace

std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name) {
    if (name.empty() || name.front() == u'/')
        return name.empty() ? folder : name;
    std::size_t start = 0;
    // Slashes behind a dropped "./" go too, or the rest would look absolute: ".//a" becomes "a".
    // The size test leaves a bare "./" as it is, so the name never becomes empty here.
    while (name.compare(start, 2, u"./") == 0 && name.size() > start + 2) {
        start += 2;
        while (start + 1 < name.size() && name[start] == u'/')
            ++start;
    }
    // A folder that ends with a slash gets no second one: "/" and "a" give "/a".
    const bool separated = !folder.empty() && folder.back() == u'/';
    std::u16string path;
    path.reserve(folder.size() + 1 + name.size() - start);
    path.append(folder);
    if (!separated)
        path.push_back(u'/');
    path.append(name, start);
    return path;
}

std::u16string AbsolutePathText(const std::u16string& path) {
    // No system call for a name that is absolute already: list entries come here by thousands.
    if (!path.empty() && path.front() == u'/')
        return path;
    return PathInFolder(CurrentDirectory(), path);
}

std::u16string PathNextTo(const std::u16string& file, const std::u16string& name) {
    return PathsNextTo(file)(name);
}

PathsNextTo::PathsNextTo(const std::u16string& file) : base_(AbsolutePathText(file)) {
    // The slash itself is cut off as well. For "/list" the base is then empty, and PathInFolder
    // puts the slash back: "x" becomes "/x".
    base_.resize(base_.rfind(u'/'));
}

std::u16string PathsNextTo::operator()(const std::u16string& name) const {
    return PathInFolder(base_, name);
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
