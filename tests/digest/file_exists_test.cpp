#include "digest/file_exists.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    fs::create_symlink(dir.path() / "loop", dir.path() / "loop");
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir.path() / "sock").c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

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
    fs::current_path(previous);
    EXPECT_TRUE(found);
    EXPECT_FALSE(missing);
}

} // namespace
