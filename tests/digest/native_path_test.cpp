// File names are the system's bytes: every one of them must be reachable, and come back whole.
#include "digest/digest_error.hpp"
#include "digest/file_exists.hpp"
#include "digest/file_md5.hpp"
#include "digest/native_path.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <tuple>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes)
        out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15], out += ' ';
    return out;
}

TEST(NativePath, EveryByteStringComesBackWhole) {
    struct Case {
        const char* label;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII", "/tmp/a b.txt", u"/tmp/a b.txt"},
        {"UTF-8 accent and emoji", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80",
         u"\u00e9t\u00e9 \U0001F600"},
        {"Latin-1 name", "caf\xe9.txt", u"caf\xdce9.txt"},
        {"0xFF 0xFE", "\xff\xfe", u"\xdcff\xdcfe"},
        {"stray continuation byte", "a\x80z", u"a\xdc80z"},
        {"sequence cut by the end", "a\xc3", u"a\xdcc3"},
        {"sequence cut by ASCII", "\xe2\x82z", u"\xdce2\xdc82z"},
        {"overlong slash", "\xc0\xaf", u"\xdcc0\xdcaf"},
        // UTF-8 of U+DC80 must not read as the escape of byte 0x80: two names would meet.
        {"encoded surrogate", "\xed\xb2\x80", u"\xdced\xdcb2\xdc80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
        {"valid after invalid", "\xff\xc3\xa9", u"\xdcff\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathText(c.bytes), c.text) << c.label;
        const auto back = NativePath(c.text);
        ASSERT_TRUE(back.has_value()) << c.label;
        EXPECT_EQ(Hex(*back), Hex(c.bytes)) << c.label;
    }
}

TEST(NativePath, TextsThatNameNoPossibleFile) {
    const std::pair<const char*, std::u16string> cases[] = {
        {"U+0000 inside", std::u16string(u"a\0b", 3)},
        {"lone high surrogate", u"a\xd800"},
        {"high surrogate before a letter", u"\xd83dz"},
        {"lone low surrogate below U+DC80", u"\xdc41"},
        {"lone low surrogate above U+DCFF", u"\xdd00"},
    };
    for (const auto& [label, text] : cases)
        EXPECT_FALSE(NativePath(text).has_value()) << label;
}

// Found by fuzzing: escaped bytes side by side can spell valid UTF-8. No name's text holds them
// so, since PathText decodes such bytes; given anyway, they reach the file of the decoded name.
TEST(NativePath, EscapedBytesThatSpellUtf8NameTheDecodedFile) {
    const std::u16string escaped = u"\xdcdc\xdcb9-\xdcc3\xdca9";
    const auto bytes = NativePath(escaped);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Hex(*bytes), Hex("\xdc\xb9-\xc3\xa9"));
    EXPECT_EQ(PathText(*bytes), u"\u0739-\u00e9");
    EXPECT_EQ(NativePath(PathText(*bytes)), bytes);
}

// Names as old archives and USB sticks carry them: Latin-1 bytes, and bytes no text has.
TEST(NativePath, FilesWhoseNamesAreNotUtf8AreFoundAndDigested) {
    TempDir dir;
    for (const std::string name : {"caf\xe9.txt", "\xff\xfe", "\xed\xb2\x80"}) {
        const auto file = dir.Write(name, "contenu " + name);
        const std::u16string text = PathText(file.native());
        EXPECT_TRUE(IsExistingFile(text)) << Hex(name);
        EXPECT_EQ(U8(FileMd5(text)), Md5sumOf(file)) << Hex(name);
    }
}

// The path in the message is the file's own bytes, also when the current folder's name is not
// UTF-8 and has to be completed.
TEST(NativePath, OpenErrorNamesTheSameBytes) {
    TempDir dir;
    const auto folder = dir.path() / "dossier-\xe9t\xe9";
    fs::create_directory(folder);
    const auto previous = fs::current_path();
    fs::current_path(folder);
    std::string message;
    try {
        FileMd5(PathText("\xff.bin"));
    } catch (const FileOpenError& error) {
        message = U8(error.message());
    }
    fs::current_path(previous);
    EXPECT_EQ(message, "Impossible d'ouvrir le fichier \"" + (folder / "\xff.bin").string() +
                           "\". No such file or directory");
}

// A relative name gets the folder put before it and nothing else: "." and ".." stay where the
// system must read them, since a link before ".." leads elsewhere than its text suggests.
TEST(PathInFolder, PutsTheFolderBeforeARelativeNameOnly) {
    const std::tuple<const char*, std::u16string, std::u16string, std::u16string> cases[] = {
        {"plain name", u"/d", u"x.bin", u"/d/x.bin"},
        {"folder ending with a separator", u"/d/", u"x.bin", u"/d/x.bin"},
        {"the root folder", u"", u"x.bin", u"/x.bin"},
        {"parent after a folder", u"/d", u"lnk/../x.bin", u"/d/lnk/../x.bin"},
        {"parent first", u"/d", u"../x.bin", u"/d/../x.bin"},
        {"dot inside", u"/d", u"a/./x.bin", u"/d/a/./x.bin"},
        {"leading ./ names the folder itself", u"/d", u"././/x.bin", u"/d/x.bin"},
        {"the folder itself", u"/d", u".", u"/d/."},
        {"absolute name", u"/d", u"/e/../x.bin", u"/e/../x.bin"},
        {"empty name", u"/d", u"", u"/d"},
    };
    for (const auto& [label, folder, name, path] : cases)
        EXPECT_EQ(U8(PathInFolder(folder, name)), U8(path)) << label;
}

TEST(AbsolutePathText, OpensWhatTheSystemOpensForTheRelativeName) {
    TempDir dir;
    fs::create_directories(dir.path() / "real/sub");
    fs::create_directory_symlink("real/sub", dir.path() / "lnk");
    dir.Write("real/x.bin", "what the system opens");
    dir.Write("x.bin", "what folding the name as text names");
    const auto previous = fs::current_path();
    fs::current_path(dir.path());
    const std::u16string path = AbsolutePathText(u"lnk/../x.bin");
    const std::string oracle = Md5sumOf("lnk/../x.bin");
    fs::current_path(previous);
    EXPECT_EQ(U8(path), (dir.path() / "lnk/../x.bin").string());
    EXPECT_EQ(U8(FileMd5(path)), oracle);
}

} // namespace
