// The walk of what a new checksum list holds and the lines it writes, as tables: names, sort
// order, hidden files, links, special files, the list and its signatures, relative names, and
// the escapes of names.
#include "digest/list_walk.hpp"
#include "digest/list_writer.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A path from a name's bytes: UTF-8 on Windows, the bytes themselves elsewhere.
fs::path Utf8Path(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}
using digest::LeftOutReason;
using testing_support::PathOf;
using testing_support::TempDir;

std::vector<std::string> Names(const digest::Walk& walk) {
    std::vector<std::string> names;
    for (const digest::WalkedFile& file : walk.files)
        names.push_back(file.name);
    return names;
}

[[maybe_unused]] std::vector<std::string> LeftOutNames(const digest::Walk& walk,
                                                      LeftOutReason reason) {
    std::vector<std::string> names;
    for (const digest::LeftOut& left : walk.leftOut)
        if (left.reason == reason)
            names.push_back(left.name);
    std::sort(names.begin(), names.end());
    return names;
}

digest::Walk WalkOf(const fs::path& folder, bool includeHidden = true,
                    const std::u16string& listName = u"SHA256SUMS") {
    return digest::WalkForList({{PathOf(folder)}, PathOf(folder), listName, includeHidden});
}

// Files of names that sort differently by bytes than by any language's rule, with upper case
// (none equal to another but for case: Windows would take them for one),
// dots and folders that sort before and after the files beside them.
const char* const kTree[] = {"b",   "a.txt", "a/b",      "a/.z",   "C",     "a-",
                             "Z/y", ".hid",  ".dir/one", "é",      "e",     "sub/sub/deep",
                             "~",   "a0",    "sp ace",   " lead",  "_x"};

void MakeTree(const fs::path& root) {
    for (const char* name : kTree) {
        const fs::path file = root / Utf8Path(name);
        fs::create_directories(file.parent_path());
        std::ofstream(file) << name;
    }
}

TEST(ListWalk, FilesOfFoldersSortedByTheirNamesBytes) {
    TempDir dir;
    MakeTree(dir.path());
    const digest::Walk walk = WalkOf(dir.path());
    std::vector<std::string> expected(std::begin(kTree), std::end(kTree));
    std::sort(expected.begin(), expected.end()); // std::string compares bytes as unsigned
    EXPECT_EQ(Names(walk), expected);
    EXPECT_TRUE(walk.leftOut.empty());
    for (const digest::WalkedFile& file : walk.files)
        EXPECT_EQ(file.size, file.name.size()) << file.name;
#ifndef _WIN32
    // The same order as the system's sort in the C locale gives the names found.
    const std::string command = "cd '" + dir.path().string() +
                                "' && find . -type f | cut -c3- | LC_ALL=C sort";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string sorted;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        sorted.append(buffer, n);
    pclose(pipe);
    std::string ours;
    for (const std::string& name : Names(walk))
        ours += name + "\n";
    EXPECT_EQ(ours, sorted);
#endif
}

TEST(ListWalk, HiddenFilesAndFoldersLeftOutOnRequest) {
    TempDir dir;
    MakeTree(dir.path());
    std::vector<std::string> expected;
    for (const char* name : kTree)
        if (std::string(name).front() != '.' && std::string(name).find("/.") == std::string::npos)
            expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(WalkOf(dir.path(), false)), expected);
    // A hidden file given by name is listed all the same.
    const digest::Walk given = digest::WalkForList(
        {{PathOf(dir.path() / ".hid"), PathOf(dir.path() / "b")}, PathOf(dir.path()), u"X", false});
    EXPECT_EQ(Names(given), (std::vector<std::string>{".hid", "b"}));
}

TEST(ListWalk, TheListAndItsSignaturesAreNeverListed) {
    TempDir dir;
    for (const char* name : {"SHA256SUMS", "SHA256SUMS.sig", "SHA256SUMS.asc", "SHA256SUMS.gpg",
                             "SHA256SUMS.sign", "SHA256SUMS.txt", "MD5SUMS", "sub/SHA256SUMS"}) {
        fs::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << "x";
    }
    EXPECT_EQ(Names(WalkOf(dir.path())),
              (std::vector<std::string>{"MD5SUMS", "SHA256SUMS.txt", "sub/SHA256SUMS"}));
    EXPECT_EQ(Names(WalkOf(dir.path(), true, u"MD5SUMS")).size(), 7u);
}

TEST(ListWalk, NamesCountFromTheListsFolder) {
    TempDir dir;
    fs::create_directories(dir.path() / "one" / "two");
    fs::create_directories(dir.path() / "three");
    std::ofstream(dir.path() / "one" / "two" / "f") << "f";
    std::ofstream(dir.path() / "three" / "g") << "g";
    const std::u16string one = PathOf(dir.path() / "one");
    const std::u16string f = PathOf(dir.path() / "one" / "two" / "f");
    const std::u16string g = PathOf(dir.path() / "three" / "g");
    struct Case {
        std::vector<std::u16string> given;
        std::u16string folder;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{one}, one, {"two/f"}},
        {{one, g}, PathOf(dir.path()), {"one/two/f", "three/g"}},
        {{f, g}, PathOf(dir.path() / "three"), {"../one/two/f", "g"}},
        {{f}, PathOf(dir.path() / "one" / "two"), {"f"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(digest::WalkForList({c.given, c.folder, u"LIST", true})), c.names);
    }
    // The common folder: a folder given counts as itself, a file as its folder.
    EXPECT_EQ(digest::CommonFolder({one}), one);
    EXPECT_EQ(digest::CommonFolder({f}), PathOf(dir.path() / "one" / "two"));
    EXPECT_EQ(digest::CommonFolder({f, g}), PathOf(dir.path()));
    EXPECT_EQ(digest::CommonFolder({one, f}), one);
    // A file given twice, or by name and within its folder, is listed once.
    EXPECT_EQ(Names(digest::WalkForList({{f, one, f}, one, u"LIST", true})),
              (std::vector<std::string>{"two/f"}));
}

#ifndef _WIN32
TEST(ListWalk, LinksToFilesFollowedLinksToFoldersAndSpecialFilesLeftOut) {
    TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root / "folder");
    std::ofstream(root / "folder" / "inside") << "12345";
    std::ofstream(dir.path() / "outside") << "123";
    fs::create_symlink(dir.path() / "outside", root / "link-to-file");
    fs::create_symlink(root / "folder", root / "link-to-folder");
    fs::create_symlink(root, root / "folder" / "loop");
    fs::create_symlink(dir.path() / "nothing", root / "broken");
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    const int socket = testing_support::BindSocket(root / "socket");
    const digest::Walk walk = WalkOf(root);
    close(socket);
    EXPECT_EQ(Names(walk), (std::vector<std::string>{"folder/inside", "link-to-file"}));
    EXPECT_EQ(walk.files[1].size, 3u); // the target's
    EXPECT_EQ(LeftOutNames(walk, LeftOutReason::Special),
              (std::vector<std::string>{"fifo", "socket"}));
    EXPECT_EQ(LeftOutNames(walk, LeftOutReason::FolderLink),
              (std::vector<std::string>{"folder/loop", "link-to-folder"}));
    EXPECT_EQ(LeftOutNames(walk, LeftOutReason::Unreadable), (std::vector<std::string>{"broken"}));
    // A folder given as a link is walked; a device given is left out.
    const digest::Walk viaLink = digest::WalkForList(
        {{PathOf(root / "link-to-folder"), u"/dev/null"}, PathOf(root), u"LIST", true});
    EXPECT_EQ(Names(viaLink), (std::vector<std::string>{"link-to-folder/inside"}));
    EXPECT_EQ(LeftOutNames(viaLink, LeftOutReason::FolderLink),
              (std::vector<std::string>{"link-to-folder/loop"}));
    const std::vector<std::string> special = LeftOutNames(viaLink, LeftOutReason::Special);
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0].substr(special[0].rfind("../")), "../dev/null");
}

TEST(ListWalk, NamesThatAreNotUtf8KeepTheirBytes) {
    TempDir dir;
    const std::string latin1 = "caf\xe9 \xe0 la cr\xe8me";
    std::ofstream(dir.path() / latin1) << "x";
    EXPECT_EQ(Names(WalkOf(dir.path())), std::vector<std::string>{latin1});
}

// A folder the user may not list is named, never silently missing.
TEST(ListWalk, FolderThatCannotBeListedIsNamed) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec |
                                    fs::perms::others_read);
    fs::create_directories(dir.path() / "closed");
    std::ofstream(dir.path() / "closed" / "secret") << "x";
    std::ofstream(dir.path() / "open") << "x";
    fs::permissions(dir.path() / "open", fs::perms::owner_all | fs::perms::others_read);
    fs::permissions(dir.path() / "closed", fs::perms::owner_all);
    const auto answer = testing_support::InChild(
        [&] {
            const digest::Walk walk = WalkOf(dir.path());
            std::string text;
            for (const std::string& name : Names(walk))
                text += "file " + name + "\n";
            for (const std::string& name : LeftOutNames(walk, LeftOutReason::Unreadable))
                text += "unreadable " + name + "\n";
            return text;
        },
        true);
    EXPECT_EQ(answer.value_or("(no answer)"), "file open\nunreadable closed\n");
}
#endif

TEST(ListWriter, LinesAndTagsAsTheSystemsToolsWriteThem) {
    struct Case {
        std::string name, line, tag;
    };
    const std::string h = "0123abcd";
    const Case cases[] = {
        {"plain.txt", h + "  plain.txt\n", "SHA256 (plain.txt) = " + h + "\n"},
        {"with space", h + "  with space\n", "SHA256 (with space) = " + h + "\n"},
        {" lead", h + "   lead\n", "SHA256 ( lead) = " + h + "\n"},
        {"sub/file", h + "  sub/file\n", "SHA256 (sub/file) = " + h + "\n"},
        {"back\\slash", "\\" + h + "  back\\\\slash\n", "\\SHA256 (back\\\\slash) = " + h + "\n"},
        {"line\nfeed", "\\" + h + "  line\\nfeed\n", "\\SHA256 (line\\nfeed) = " + h + "\n"},
        {"car\rret", "\\" + h + "  car\\rret\n", "\\SHA256 (car\\rret) = " + h + "\n"},
        {"caf\xe9", h + "  caf\xe9\n", "SHA256 (caf\xe9) = " + h + "\n"},
        {"paren) = x", h + "  paren) = x\n", "SHA256 (paren) = x) = " + h + "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digest::ListLine(digest::Algorithm::Sha256, digest::ListForm::Lines, c.name, h),
                  c.line);
        EXPECT_EQ(digest::ListLine(digest::Algorithm::Sha256, digest::ListForm::Tags, c.name, h),
                  c.tag);
    }
}

TEST(ListWriter, EachAlgorithmItsTagAndItsListsName) {
    struct Case {
        digest::Algorithm algorithm;
        std::string tag;
        std::u16string name;
    };
    const Case cases[] = {
        {digest::Algorithm::Sha256, "SHA256", u"SHA256SUMS"},
        {digest::Algorithm::Sha512, "SHA512", u"SHA512SUMS"},
        {digest::Algorithm::Sha1, "SHA1", u"SHA1SUMS"},
        {digest::Algorithm::Md5, "MD5", u"MD5SUMS"},
        {digest::Algorithm::Blake2b512, "BLAKE2b", u"B2SUMS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digest::DefaultListName(c.algorithm), c.name);
        EXPECT_EQ(digest::ListLine(c.algorithm, digest::ListForm::Tags, "f", "00"),
                  c.tag + " (f) = 00\n");
        // The tag is the one the list parser reads back.
        EXPECT_EQ(digest::AlgorithmOfTag(c.tag), c.algorithm);
    }
    EXPECT_EQ(digest::CreatableAlgorithms().front().algorithm, digest::Algorithm::Sha256);
}

} // namespace
