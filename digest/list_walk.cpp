/*
 * Turns the files and folders given for a new list into sorted entries, plus a record of what was
 * left out and why. Paths are made absolute and split into a root and names, and common folders
 * and relative names are worked out on those parts. A Walker examines each given path, walks
 * folders from an explicit stack, and passes what is not a folder to walk to Take, which files it
 * under files or leftOut. Run then sorts and removes duplicates, so the order in which files are
 * met does not matter.
 */
#include "digest/list_walk.hpp"

#include "digest/list_walk_system.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <algorithm>

namespace digest {

namespace {

using walk_system::Found;
using walk_system::Kind;
using walk_system::kSeparator;

bool IsSeparator(char16_t c) {
#ifdef _WIN32
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

// An absolute path as its root ("/"; on Windows "C:\" or "\\server\share\") and the names of
// its folders and file; "." and empty names dropped.
struct SplitPath {
    std::u16string root;
    std::vector<std::u16string> names;
};

// Gives "/a//b/./c" the root "/" and the names a, b, c. A ".." is kept as an ordinary name, so
// callers pass text that AbsolutePathText has already worked on.
SplitPath Split(const std::u16string& path) {
    SplitPath split;
    std::size_t start = 0;
#ifdef _WIN32
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // A server and its share make the root.
        std::size_t end = 2;
        // The separator between server and share is stepped over, but the one after the share is
        // not: the root gets its own, and the loop below drops the empty name it leaves.
        for (int part = 0; part < 2; ++part) {
            while (end < path.size() && !IsSeparator(path[end]))
                ++end;
            if (part == 0 && end < path.size())
                ++end;
        }
        split.root = path.substr(0, end) + u'\\';
        for (char16_t& c : split.root)
            if (c == u'/')
                c = u'\\';
        start = end;
    } else if (path.size() >= 2 && path[1] == u':') {
        split.root = path.substr(0, 2) + u'\\';
        start = 2;
    } else if (!path.empty() && IsSeparator(path[0])) {
        split.root = u"\\";
    }
#else
    if (!path.empty() && path[0] == u'/')
        split.root = u"/";
#endif
    // Runs one past the last character, so that the end of the text closes the last name as a
    // separator would.
    for (std::size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i]))
            continue;
        std::u16string name = path.substr(start, i - start);
        start = i + 1;
        if (!name.empty() && name != u".")
            split.names.push_back(std::move(name));
    }
    return split;
}

// The root already ends in a separator, so none is put before the first name. A count beyond the
// names gives the whole path.
std::u16string Joined(const SplitPath& split, std::size_t count) {
    std::u16string path = split.root;
    for (std::size_t i = 0; i < count && i < split.names.size(); ++i) {
        if (i > 0)
            path += kSeparator;
        path += split.names[i];
    }
    return path;
}

std::u16string Joined(const SplitPath& split) {
    return Joined(split, split.names.size());
}

bool SameComponent(const std::u16string& a, const std::u16string& b) {
    return SamePathText(a, b);
}

// Text that does not convert to UTF-8 still gets a name, through MessageUtf8, so an entry is never
// dropped for its name.
std::string NameBytes(const std::u16string& text) {
    if (auto bytes = Utf16ToUtf8(text))
        return std::move(*bytes);
    return MessageUtf8(text);
}

std::u16string Absolute(const std::u16string& path) {
    return Joined(Split(AbsolutePathText(path)));
}

class Walker {
  public:
    explicit Walker(const WalkRequest& request) : request_(request) {
        // Set before never_ is built from it. Every relative name is counted from this same
        // absolute form.
        folder_ = Absolute(request.listFolder);
        const std::u16string list = Child(folder_, request.listName);
        for (const std::u16string_view suffix : {u"", u".sig", u".asc", u".gpg", u".sign"})
            never_.push_back(list + std::u16string(suffix));
    }

    Walk Run() {
        for (const std::u16string& given : request_.given) {
            const std::u16string path = Absolute(given);
            Found found = walk_system::Examine(path);
            // A given link to a folder comes back as FolderLink on POSIX and as Folder on Windows;
            // both are walked, unlike links met further down.
            if (found.kind == Kind::Folder || found.kind == Kind::FolderLink)
                WalkFolder(path);
            else
                Take(path, found);
        }
        // Besides giving the list its order, this puts equal names side by side, which std::unique
        // needs to find them.
        std::sort(walk_.files.begin(), walk_.files.end(),
                  [](const WalkedFile& a, const WalkedFile& b) { return a.name < b.name; });
        // A file given and also met in a folder given is listed once.
        walk_.files.erase(std::unique(walk_.files.begin(), walk_.files.end(),
                                      [](const WalkedFile& a, const WalkedFile& b) {
                                          return a.name == b.name;
                                      }),
                          walk_.files.end());
        walk_.files.shrink_to_fit();
        // Empties the member, so a Walker is good for one Run.
        return std::move(walk_);
    }

  private:
    static std::u16string Child(const std::u16string& folder, const std::u16string& name) {
        return FileInFolder(folder, name);
    }

    // Folders are walked from a stack of their own: no depth of folders exhausts the thread's.
    void WalkFolder(const std::u16string& top) {
        std::vector<std::u16string> pending{top};
        std::vector<Found> entries;
        // The stop flag is looked at between folders only: a folder already begun is finished, and
        // its files are kept.
        while (!pending.empty() && !(request_.stop && request_.stop->load())) {
            const std::u16string folder = std::move(pending.back());
            pending.pop_back();
            entries.clear();
            int error = 0;
            // A listing may fail partway with some entries already added. They are dropped here,
            // and the folder is recorded as unreadable instead of being listed in part.
            if (!walk_system::ListFolder(folder, entries, error)) {
                walk_.leftOut.push_back({RelativeListName(folder_, folder), LeftOutReason::Unreadable,
                                         error});
                continue;
            }
            // Pushed last to first, so that the folders are met in their names' order.
            std::sort(entries.begin(), entries.end(),
                      [](const Found& a, const Found& b) { return a.name > b.name; });
            for (const Found& found : entries) {
                // Skipping a hidden folder skips all that is under it. Paths given directly do not
                // pass this test, so a hidden file named by the user is still listed.
                if (found.hidden && !request_.includeHidden)
                    continue;
                const std::u16string path = Child(folder, found.name);
                // Only true folders are pushed. A FolderLink goes to Take, which records it as
                // left out.
                if (found.kind == Kind::Folder)
                    pending.push_back(path);
                else
                    Take(path, found);
            }
        }
    }

    // Both callers keep Kind::Folder for walking, so the folder cases here serve links met inside
    // a walked folder.
    void Take(const std::u16string& path, const Found& found) {
        std::string name = RelativeListName(folder_, path);
        switch (found.kind) {
        case Kind::File:
            // Whole paths are compared, not names, so a file named like the list in another folder
            // is still listed.
            if (std::none_of(never_.begin(), never_.end(),
                             [&](const std::u16string& never) { return SamePathText(never, path); }))
                walk_.files.push_back({std::move(name), path, found.size});
            return;
        case Kind::Folder:
        case Kind::FolderLink:
            walk_.leftOut.push_back({std::move(name), LeftOutReason::FolderLink, 0});
            return;
        case Kind::Special:
            walk_.leftOut.push_back({std::move(name), LeftOutReason::Special, 0});
            return;
        case Kind::Unreadable:
            walk_.leftOut.push_back({std::move(name), LeftOutReason::Unreadable, found.error});
            return;
        }
    }

    // Held by reference: the request must outlive the Walker, as it does in WalkForList.
    const WalkRequest& request_;
    std::u16string folder_;
    std::vector<std::u16string> never_;
    Walk walk_;
};

} // namespace

// Joins "/" and "a" as "/a", and "/d" and "a" as "/d/a". The emptiness test also guards back(),
// which needs at least one character.
std::u16string FileInFolder(const std::u16string& folder, const std::u16string& name) {
    std::u16string path = folder;
    if (path.empty() || !IsSeparator(path.back()))
        path += kSeparator;
    return path + name;
}

Walk WalkForList(const WalkRequest& request) {
    return Walker(request).Run();
}

// Keeps the leading names shared so far and shortens them with each path. The file "/a/b/x" gives
// "/a/b"; the folder "/a/c/d" then shares only "a", so the result is "/a".
std::u16string CommonFolder(const std::vector<std::u16string>& given) {
    SplitPath common;
    bool first = true;
    for (const std::u16string& path : given) {
        SplitPath split = Split(AbsolutePathText(path));
        const Kind kind = walk_system::Examine(Joined(split)).kind;
        // Whatever is not a folder, a path that cannot be examined included, counts as its parent.
        // A bare root has no name to remove.
        if (kind != Kind::Folder && kind != Kind::FolderLink && !split.names.empty())
            split.names.pop_back();
        if (first) {
            common = std::move(split);
            first = false;
            continue;
        }
        if (!SameComponent(common.root, split.root))
            continue; // another drive: its files are named by their whole path
        std::size_t same = 0;
        while (same < common.names.size() && same < split.names.size() &&
               SameComponent(common.names[same], split.names[same]))
            ++same;
        common.names.resize(same);
    }
    // Nothing was given, so the current folder stands in.
    if (first)
        return Absolute(u".");
    return Joined(common);
}

// From "/a/b" to "/a/c/d.txt" one name is shared: the remaining "b" becomes one "../" and the rest
// is appended, giving "../c/d.txt". A path equal to the folder gives an empty name.
std::string RelativeListName(const std::u16string& folder, const std::u16string& path) {
    const SplitPath from = Split(folder), to = Split(path);
    std::u16string name;
    if (!SameComponent(from.root, to.root)) {
        name = Joined(to);
#ifdef _WIN32
        std::replace(name.begin(), name.end(), u'\\', u'/');
#endif
        return NameBytes(name);
    }
    std::size_t same = 0;
    while (same < from.names.size() && same < to.names.size() &&
           SameComponent(from.names[same], to.names[same]))
        ++same;
    for (std::size_t i = same; i < from.names.size(); ++i)
        name += u"../";
    for (std::size_t i = same; i < to.names.size(); ++i) {
        if (i > same)
            name += u'/';
        name += to.names[i];
    }
    return NameBytes(name);
}

} // namespace digest
