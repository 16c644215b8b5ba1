/*
 * Pins down what IsExistingFile answers for real names on disk: files, folders, links, a pipe, a
 * socket, a device, and texts that cannot name a file. The tests build their names in a TempDir,
 * then ask about them. Questions that turn on permissions go through AnswersAsNobody, which asks
 * from a child process and brings the answers back as text, so the parent keeps its own rights
 * over the folders it built.
 */
#include "digest/file_exists.hpp"
#include "test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

TEST(IsExistingFile, WhatCanBeDigested) {
    TempDir dir;
    const auto file = dir.Write("file.txt", "abc");
    const auto empty = dir.Write("empty", "");
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink(file, dir.path() / "link-to-file");
    fs::create_symlink(dir.path() / "folder", dir.path() / "link-to-folder");
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    // A link to itself: following it ends in ELOOP, not at a file.
    fs::create_symlink(dir.path() / "loop", dir.path() / "loop");
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    const int sock = BindSocket(dir.path() / "sock");

    // True is for a regular file, even empty or reached by a link. "file.txt/below" takes a file
    // for a folder; a U+0000 handed on in a C string would leave the name of a file that exists; a
    // lone surrogate has no UTF-8 form; 300 letters pass the 255 bytes that common file systems
    // allow a name.
    const std::pair<std::u16string, bool> cases[] = {
        {U16(file.string()), true},
        {U16(empty.string()), true},
        {U16((dir.path() / "link-to-file").string()), true},
        {U16((dir.path() / "folder").string()), false},
        {U16((dir.path() / "link-to-folder").string()), false},
        {U16((dir.path() / "dangling").string()), false},
        {U16((dir.path() / "loop").string()), false},
        {U16((dir.path() / "missing").string()), false},
        {U16((dir.path() / "file.txt/below").string()), false},
        {U16((dir.path() / "fifo").string()), false},
        {U16((dir.path() / "sock").string()), false},
        {u"/dev/zero", false},
        {u"", false},
        {U16(file.string()) + std::u16string(1, u'\0'), false},
        {U16(file.string()) + u"\xD800", false},
        {U16(dir.path().string()) + u"/" + std::u16string(300, u'n'), false},
    };
    // The message stops at U+0000; without one, find gives npos and substr keeps the whole path.
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(IsExistingFile(path), exists) << U8(path.substr(0, path.find(u'\0')));
    close(sock);
}

TEST(IsExistingFile, RelativeToTheCurrentFolder) {
    TempDir dir;
    dir.Write("here.bin", "x");
    const auto previous = fs::current_path();
    fs::current_path(dir.path());
    const bool found = IsExistingFile(u"here.bin");
    const bool missing = IsExistingFile(u"there.bin");
    // The current folder belongs to the whole process, so it is put back before the answers are
    // judged.
    fs::current_path(previous);
    EXPECT_TRUE(found);
    EXPECT_FALSE(missing);
}

// What the user "nobody" is told of each name, as "name=0|1" lines.
std::string AnswersAsNobody(const fs::path& folder, std::initializer_list<const char*> names) {
    const auto answers = InChild(
        [&] {
            std::string lines;
            for (const char* name : names)
                lines += std::string(name) + "=" +
                         (IsExistingFile(U16((folder / name).string())) ? "1" : "0") + "\n";
            return lines;
        },
        true);
    // This text equals no expected list, so a child that gives no answer fails the test.
    return answers.value_or("(no answer)");
}

// Root may open anything, so these are asked by a child that has become "nobody". Only a link
// is opened to decide: a file the user may not read, named directly, still exists.
TEST(IsExistingFile, LinkCountsOnlyWhenItsTargetOpensForReading) {
    TempDir dir;
    // Others may pass through the folder to a name they know, so the answers below depend on the
    // files' own permissions.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    const auto secret = dir.Write("secret", "abc");
    fs::permissions(secret, fs::perms::owner_write);
    const auto open = dir.Write("open", "abc");
    fs::permissions(open, fs::perms::owner_all | fs::perms::others_read);
    fs::create_symlink(secret, dir.path() / "link-to-secret");
    fs::create_symlink(open, dir.path() / "link-to-open");
    fs::create_symlink(dir.path() / "link-to-secret", dir.path() / "link-to-link");
    EXPECT_EQ(AnswersAsNobody(dir.path(),
                              {"secret", "link-to-secret", "link-to-link", "open", "link-to-open"}),
              "secret=1\nlink-to-secret=0\nlink-to-link=0\nopen=1\nlink-to-open=1\n");
}

// A folder that may be listed but not searched: the status of a name inside it cannot be read
// (EACCES), so its entry in the listing decides. A folder that may not even be listed hides all.
TEST(IsExistingFile, UnreadableStatusFallsBackOnTheFolderListing) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    // The contents are made before the permissions are tightened below: an owner without write and
    // search rights could not add them.
    for (const char* name : {"listed", "hidden"}) {
        const auto folder = dir.path() / name;
        fs::create_directory(folder);
        std::ofstream(folder / "file") << "abc";
        fs::create_directory(folder / "sub");
        ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    }
    fs::permissions(dir.path() / "listed", fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(dir.path() / "hidden", fs::perms::none);
    // "sub" and "fifo" are in the listing too: being listed is not enough, the entry must be a
    // regular file's.
    EXPECT_EQ(AnswersAsNobody(dir.path() / "listed", {"file", "sub", "fifo", "missing"}),
              "file=1\nsub=0\nfifo=0\nmissing=0\n");
    EXPECT_EQ(AnswersAsNobody(dir.path() / "hidden", {"file"}), "file=0\n");
    // Emptying a folder takes write and search rights on it, so the owner gets them back.
    for (const char* name : {"listed", "hidden"})
        fs::permissions(dir.path() / name, fs::perms::owner_all);
}

} // namespace
