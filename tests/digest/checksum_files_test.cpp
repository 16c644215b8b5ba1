/*
 * Checks, on real files in temporary folders, how a checksum list or a sidecar is found, read and
 * turned into a file path and a checksum. The first tests hand ReadChecksumList files of several
 * sizes and kinds, and one measures how many bytes it takes. The ListedNames tests go through
 * UseOfOutsideFile by way of LastListed and compare the path of the last entry with the file
 * meant. The remaining ones compare SidecarChecksum, ChecksumBesideFile and UseOfOutsideFile with
 * tables of small texts, in a fresh folder for each case.
 */
#include "digest/checksum_files.hpp"
#include "digest/file_exists.hpp"
#include "digest/file_md5.hpp"
#include "digest/list_opening.hpp"
#include "digest/native_path.hpp"
#include "digest/published_lists.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Two checksums that differ, so a result shows which line was taken: kA goes with the file under
// test, kB mostly with another file or with a line that disagrees. Two copies of kA joined make 64
// digits, the length of a SHA-256 checksum.
const std::string kA = "900150983cd24fb0d6963f7d28e17f72";
const std::string kB = "d41d8cd98f00b204e9800998ecf8427e";

#ifndef _WIN32
// Bytes this process has read so far, from any file.
std::uint64_t BytesReadByProcess() {
    // Each line here is a name with its colon, then a number, hence the comparison with "rchar:".
    // That counter adds up what read calls return, cached data included, so a file already in
    // memory still shows as read.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    // Returning zero instead would make the difference between two calls 0, and each upper bound
    // on the bytes read would then pass without measuring anything.
    throw std::runtime_error("no rchar in /proc/self/io");
}

// Gives whole lines only, as many as fit: a 40-byte line asked for 8192 bytes is taken 204 times,
// 8160 bytes in all. The line must not be empty, or the loop would not end.
std::string Repeat(const std::string& line, std::size_t bytes) {
    std::string text;
    while (text.size() + line.size() <= bytes)
        text += line;
    return text;
}
#endif

// The counter belongs to the whole process, so nothing else in it may read files while a case is
// being measured.
TEST(ReadChecksumList, AnOrdinaryFileIsReadOnlyAsFarAsItsFirstBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "counts the bytes read in /proc/self/io";
#else
    TempDir dir;
    // 32 digits, two blanks, a five-character name and a line end: 40 bytes. Asking Repeat for
    // kMaxListBytes + 100 therefore gives at least 61 bytes more than the bound.
    const std::string entry = kA + "  a.iso\n";
    struct Case {
        const char* label;
        fs::path file;
        bool isList;
        // The ceiling tells how the answer was reached: 1024 bytes when the size alone refuses the
        // file, 16 KiB when an early line does, and the whole bound plus a margin when the list is
        // accepted.
        std::uint64_t mostBytesRead;
    };
    // In almost.md5 the line "fin" starts at byte 8160 and 500 KiB of good entries follow it. A
    // reader that went on to the end before refusing would break the 16 KiB ceiling.
    const Case cases[] = {
        {"text under the bound whose first line is no entry",
         dir.Write("notes.txt", Repeat("Bonjour\n", kMaxListBytes - 100)), false, 16 * 1024},
        {"list under the bound with a bad line after 8 KiB",
         dir.Write("almost.md5", Repeat(entry, 8192) + "fin\n" + Repeat(entry, 500 * 1024)), false,
         16 * 1024},
        {"list just under the bound", dir.Write("MD5SUMS", Repeat(entry, kMaxListBytes)), true,
         kMaxListBytes + 16 * 1024},
        {"list over the bound", dir.Write("big.md5", Repeat(entry, kMaxListBytes + 100)), false,
         1024},
    };
    // A terabyte that would take minutes to read: only its size is looked at.
    const fs::path sparse = dir.path() / "disque.img";
    // resize_file needs an existing file, so an empty one is created and closed first. Growing it
    // to 1 << 40 bytes writes no data, and a file system that supports holes gives it almost no
    // disk space.
    std::ofstream(sparse).close();
    fs::resize_file(sparse, std::uintmax_t{1} << 40);

    for (const Case& c : cases) {
        // Taken again for each case, just before the call. Reading the counter is itself a read
        // that gets counted, so even a file refused unread shows a small difference, and the
        // lowest ceiling is not zero.
        const std::uint64_t before = BytesReadByProcess();
        EXPECT_EQ(ReadChecksumList(U16(c.file.string())).has_value(), c.isList) << c.label;
        EXPECT_LE(BytesReadByProcess() - before, c.mostBytesRead) << c.label;
    }
    const std::uint64_t before = BytesReadByProcess();
    EXPECT_FALSE(ReadChecksumList(U16(sparse.string())));
    EXPECT_LE(BytesReadByProcess() - before, 1024u);
#endif
}

// The FIFO, the folder and the absent file all have names ending in .md5, so it is what they are,
// not their extension, that must rule them out.
TEST(ReadChecksumList, OnlyRegularFilesAreRead) {
    TempDir dir;
#ifndef _WIN32
    const fs::path fifo = dir.path() / "a.md5";
    // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
    // here, so code that opened it before looking at its type would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadChecksumList(U16(fifo.string()))) << "a FIFO, with no writer: no wait";
#endif
    const fs::path folder = dir.path() / "b.md5";
    fs::create_directory(folder);
    EXPECT_FALSE(ReadChecksumList(PathOf(folder))) << "a folder";
    EXPECT_FALSE(ReadChecksumList(PathOf(dir.path() / "absent.md5"))) << "nothing";
    EXPECT_FALSE(ReadChecksumList(u"")) << "an empty name";
}

namespace {

// The file a list's last entry leads to, and its checksum, as the windows take the list.
std::optional<ListEntry> LastListed(const std::u16string& listPath) {
    // The last entry is taken whatever use is made of the list. Lists that start with an
    // absent.iso line have two entries, those of the linked folder have one, and the name under
    // test is last in both.
    OutsideFileUse use = UseOfOutsideFile(listPath);
    // back() must not be called on an empty vector. The empty result stops the caller at its
    // ASSERT_TRUE.
    if (use.list.entries.empty())
        return std::nullopt;
    return use.list.entries.back();
}

} // namespace

// The names a list gives are bytes: one that is not UTF-8 still reaches its file.
TEST(ListedNames, NamesThatAreNotUtf8) {
#ifdef _WIN32
    GTEST_SKIP() << "names are UTF-16 on Windows, never stray bytes";
#else
    TempDir dir;
    // The byte 0xE9 announces a three-byte UTF-8 sequence, but a full stop follows it, so the name
    // is not valid UTF-8.
    const std::string name = "caf\xE9.iso";
    dir.Write(name, "abc");
    const fs::path list = dir.Write("MD5SUMS", kB + "  absent.iso\n" + kA + " *" + name + "\n");
    const auto listed = LastListed(PathText(list.string()));
    ASSERT_TRUE(listed);
    // The name went from bytes to UTF-16 text and must come back as the same bytes. A conversion
    // that put a replacement character in place of 0xE9 would lead to a file that does not exist.
    EXPECT_EQ(NativePath(listed->path), (dir.path() / name).string());
    EXPECT_EQ(U8(listed->checksum), kA);
#endif
}

// Names as lists written on Windows give them: either separator, a drive, a root of the list's
// own drive, any letter case.
TEST(ListedNames, NamesWithBackslashesAndDrives) {
#ifndef _WIN32
    GTEST_SKIP() << "backslashes and drive letters name files on Windows only";
#else
    TempDir dir;
    fs::create_directory(dir.path() / "sous");
    const fs::path file = dir.path() / "sous" / "a.iso";
    dir.Write("sous\\a.iso", "abc");
    const std::string full = U8(PathOf(file));
    std::string slashes = full;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // Seven spellings of one file. full.substr(2) drops the drive letter and its colon:
    // C:\Temp\a.iso would become \Temp\a.iso, which has to be completed with the drive the list is
    // on.
    for (const std::string& name :
         {std::string("sous\\a.iso"), std::string("sous/a.iso"), std::string(".\\sous\\a.iso"),
          std::string("SOUS\\A.ISO"), full, slashes, full.substr(2)}) {
        // Each turn overwrites the same MD5SUMS. The line for absent.iso comes first, so the
        // spelling under test is the entry LastListed returns.
        const fs::path list = dir.Write("MD5SUMS", kB + "  absent.iso\n" + kA + " *" + name + "\n");
        const auto listed = LastListed(PathOf(list));
        ASSERT_TRUE(listed) << name;
        // "SOUS\A.ISO" differs in letter case from the path that was created, yet names the same
        // file, so an exact comparison of the two texts would be too strict.
        EXPECT_TRUE(SamePathText(listed->path, PathOf(file))) << name << ": " << U8(listed->path);
        EXPECT_TRUE(IsExistingFile(listed->path)) << name;
    }
#endif
}

// "lnk/.." is the parent of the link's target for the system, not the folder that holds lnk:
// the file a list names is the one md5sum opens with that name, and so is its sidecar.
TEST(ListedNames, ANameThroughALinkedFolderIsTheFileTheSystemOpens) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows folds \"..\" as text before it follows a link";
#else
    TempDir dir;
    fs::create_directories(dir.path() / "real/sub");
    // The target is relative to the folder that holds lnk, so lnk/.. is real and lnk/../x.bin is
    // real/x.bin. Folding the text would give the x.bin at the top, which exists too with other
    // content: a wrong path then shows as a wrong checksum.
    fs::create_directory_symlink("real/sub", dir.path() / "lnk");
    const fs::path opened = dir.Write("real/x.bin", "what the system opens");
    dir.Write("x.bin", "what folding the name as text names");
    const std::string oracle = Md5sumOf(dir.path() / "lnk/../x.bin");
    // Proves the set-up before anything relies on it: the path through the link must already lead
    // to real/x.bin, or the cases below would compare with the wrong file.
    ASSERT_EQ(oracle, Md5sumOf(opened));
    const std::string folder = dir.path().string();
    struct Case {
        const char* label;
        std::string listPath; // relative to the folder
        std::string line;
    };
    const Case cases[] = {
        {"relative name", "MD5SUMS", oracle + "  lnk/../x.bin\n"},
        {"absolute name", "MD5SUMS", oracle + "  " + folder + "/lnk/../x.bin\n"},
        {"the list itself reached through the link", "lnk/../MD5SUMS", oracle + "  x.bin\n"},
    };
    for (const Case& c : cases) {
        // Joining paths keeps ".." as it stands, so the third case writes its list into real, and
        // its bare x.bin must be looked for there.
        const fs::path list = dir.path() / c.listPath;
        // The temporary stream is closed at the end of the statement, so the list is complete on
        // disk before LastListed opens it.
        std::ofstream(list) << c.line;
        const auto listed = LastListed(PathText(list.string()));
        ASSERT_TRUE(listed) << c.label;
        EXPECT_EQ(U8(FileMd5(listed->path)), oracle) << c.label;
        fs::remove(list);
    }

    // One sidecar beside each x.bin. Only the one in real holds the oracle, so a path folded as
    // text would bring back kB.
    dir.Write("real/x.bin.md5", oracle + "  x.bin\n");
    dir.Write("x.bin.md5", kB + "  x.bin\n");
    const auto sidecar = SidecarChecksum(PathText(folder + "/lnk/../x.bin"));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(U8(*sidecar), oracle);
#endif
}

// Nothing comes back when there is no sidecar, no line for the file, or two checksums of one
// algorithm that disagree. Letter case is no disagreement, and the result is then the lowercase
// kA. The algorithm goes by the digits and not by the .md5 ending: kA + kA has 64 of them and is
// preferred to the 32 of kA.
TEST(SidecarChecksum, WhatTheSidecarHoldsForTheFile) {
    struct Case {
        const char* label;
        std::optional<std::string> sidecar; // nothing: there is no image.iso.md5
        std::optional<std::string> checksum;
    };
    const Case cases[] = {
        {"checksum alone", kA + "\n", kA},
        {"checksum alone, CR LF", kA + "\r\n", kA},
        {"md5sum line for the file", kA + "  image.iso\n", kA},
        {"binary marker and ./", kA + " *./image.iso\n", kA},
        {"BSD line", "MD5 (image.iso) = " + kA + "\n", kA},
        {"one line of several names the file", kB + "  other.iso\n" + kA + "  image.iso\n", kA},
        {"checksum alone and a line that agrees", kA + "\n" + kA + "  image.iso\n", kA},
        {"the same checksum in the other case",
         kA + "\n" + "MD5 (image.iso) = 900150983CD24FB0D6963F7D28E17F72\n", kA},
        {"no sidecar", std::nullopt, std::nullopt},
        {"a line for another file only", kA + "  other.iso\n", std::nullopt},
        {"a name in a subfolder", kA + "  sub/image.iso\n", std::nullopt},
        {"two lines that disagree", kA + "  image.iso\n" + kB + "  image.iso\n", std::nullopt},
        {"a 64-digit checksum", kA + kA + "\n", kA + kA},
        {"an MD5 and a SHA-256 checksum of the file: the stronger",
         kA + "\n" + kA + kA + "  image.iso\n", kA + kA},
        {"an empty sidecar", "", std::nullopt},
    };
    for (const Case& c : cases) {
        // A new folder for each case: a sidecar left by an earlier one would answer for the case
        // that has none.
        TempDir dir;
        const fs::path file = dir.Write("image.iso", "abc");
        if (c.sidecar)
            dir.Write("image.iso.md5", *c.sidecar);
        const auto found = SidecarChecksum(PathOf(file));
        EXPECT_EQ(found ? std::optional(U8(*found)) : std::nullopt, c.checksum) << c.label;
    }
}

const std::string kSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
// The empty line at the end closes the armour headers, so the signed text can be appended
// directly.
const std::string kSigned = "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n";
// The text put before this must end with a line end, so that the marker starts a line of its own.
const std::string kSignature =
    "-----BEGIN PGP SIGNATURE-----\n\niQE=\n-----END PGP SIGNATURE-----\n";

// A sidecar of any algorithm fills the main window, its strongest checksum of the file, and
// says its name; the first sidecar that holds any for the file is the one read, NAME.md5 first.
TEST(ChecksumBesideFile, SidecarsOfEveryAlgorithm) {
    using Kind = BesideChecksum::Kind;
    // Only its length matters: without a tag, 128 digits leave two algorithms possible, and the
    // tagged b2sum line is the one case that narrows them to BLAKE2b-512.
    const std::string kS512 = kSha256 + kSha256; // 128 digits
    const AlgorithmSet kS512OrB2 = {Algorithm::Sha512, Algorithm::Blake2b512};
    struct Case {
        const char* label;
        // This is the order of writing, not of searching: one case writes image.iso.sha256 first
        // and still expects the checksum of image.iso.sha512.
        std::vector<std::pair<std::string, std::string>> sidecars; // name, content
        BesideChecksum expected;
    };
    // A conflict keeps the name of the sidecar but gives neither checksum nor candidates, while a
    // case that ends in {} expects no name either. A sidecar with no line for the file does not
    // end the search: image.iso.md5 that lists only other.iso gives way to image.iso.sha256.
    const Case cases[] = {
        {"NAME.sha256, checksum alone",
         {{"image.iso.sha256", kSha256 + "\n"}},
         {Kind::Found, U16(kSha256), Algorithm::Sha256, u"image.iso.sha256"}},
        {"NAME.sha256sum, sha256sum line",
         {{"image.iso.sha256sum", kSha256 + " *image.iso\n"}},
         {Kind::Found, U16(kSha256), Algorithm::Sha256, u"image.iso.sha256sum"}},
        {"NAME.sha1, BSD line among others",
         {{"image.iso.sha1", "SHA1 (other.iso) = " + kSha1 + "\nSHA1 (image.iso) = " + kSha1}},
         {Kind::Found, U16(kSha1), Algorithm::Sha1, u"image.iso.sha1"}},
        {"NAME.sha512 clear-signed: 128 digits are tried both ways",
         {{"image.iso.sha512", kSigned + kS512 + "  image.iso\n" + kSignature}},
         {Kind::Found, U16(kS512), kS512OrB2, u"image.iso.sha512"}},
        {"NAME.b2, b2sum line",
         {{"image.iso.b2", kS512 + "  image.iso\n"}},
         {Kind::Found, U16(kS512), kS512OrB2, u"image.iso.b2"}},
        {"NAME.b2, b2sum --tag line",
         {{"image.iso.b2", "BLAKE2b (image.iso) = " + kS512 + "\n"}},
         {Kind::Found, U16(kS512), Algorithm::Blake2b512, u"image.iso.b2"}},
        {"a SHA-256 line in NAME.md5, with an MD5 one: the stronger",
         {{"image.iso.md5", kA + "\n" + "SHA256 (image.iso) = " + kSha256 + "\n"}},
         {Kind::Found, U16(kSha256), Algorithm::Sha256, u"image.iso.md5"}},
        {"the same checksum twice, by name and alone",
         {{"image.iso.sha256", kSha256 + "\n" + kSha256 + "  image.iso\n"}},
         {Kind::Found, U16(kSha256), Algorithm::Sha256, u"image.iso.sha256"}},
        {"two SHA-256 checksums that disagree",
         {{"image.iso.sha256", kSha256 + "\n" + kA + kA + "  image.iso\n"}},
         {Kind::Conflict, {}, {}, u"image.iso.sha256"}},
        {"NAME.md5 first",
         {{"image.iso.md5", kA + "\n"}, {"image.iso.sha256", kSha256 + "\n"}},
         {Kind::Found, U16(kA), Algorithm::Md5, u"image.iso.md5"}},
        {"NAME.md5 without the file: the next one",
         {{"image.iso.md5", kA + "  other.iso\n"}, {"image.iso.sha256", kSha256 + "\n"}},
         {Kind::Found, U16(kSha256), Algorithm::Sha256, u"image.iso.sha256"}},
        {"NAME.sha512 before NAME.sha256",
         {{"image.iso.sha256", kSha256 + "\n"}, {"image.iso.sha512", kS512 + "\n"}},
         {Kind::Found, U16(kS512), kS512OrB2, u"image.iso.sha512"}},
        {"a sidecar for another file", {{"image.iso.sha256", kSha256 + "  other.iso\n"}}, {}},
        {"a sidecar that is no list", {{"image.iso.sha256", "voir le site\n"}}, {}},
    };
    // Stays false for the whole test while the cases expect complete results, so false must let
    // the search run to its end.
    const std::atomic<bool> go{false};
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir.Write("image.iso", "abc");
        for (const auto& [name, content] : c.sidecars)
            dir.Write(name, content);
        const BesideChecksum found = ChecksumBesideFile(PathOf(file), go);
        EXPECT_EQ(found.kind, c.expected.kind) << c.label;
        EXPECT_EQ(U8(found.checksum), U8(c.expected.checksum)) << c.label;
        EXPECT_TRUE(found.candidates == c.expected.candidates) << c.label;
        EXPECT_EQ(U8(found.listName), U8(c.expected.listName)) << c.label;
        // The main window's older question gets the same checksum.
        const auto checksum = SidecarChecksum(PathOf(file));
        // An empty text stands for no result. The conflict case expects it too, since
        // SidecarChecksum returns nothing there and cannot say why.
        EXPECT_EQ(checksum ? U8(*checksum) : "", U8(c.expected.checksum)) << c.label;
    }
}

// Which lists the list window checks whole: two entries or more. A list of one entry, of any
// algorithm and whatever its name, fills the main window with its file and checksum.
TEST(UseOfOutsideFile, TwoEntriesOrMoreAreCheckedWhole) {
    struct Case {
        const char* label;
        std::string list;
        std::optional<std::size_t> entries; // nothing: no list window
        bool clearSigned = false;
        // Null means that the use must not be OneEntry. Otherwise it points into a constant of
        // this file, which outlives the table and is not changed, so the pointer stays valid.
        const char* oneChecksum = nullptr; // the checksum of a list of one entry
    };
    // Entries are counted, not files: an MD5 and a SHA-256 line for present.iso make two and open
    // the list window. A checksum alone in SHA256SUMS fits neither use, as nothing tells which
    // file it belongs to.
    const Case cases[] = {
        {"MD5 and SHA-256 for one file", kA + "  present.iso\n" + kSha256 + "  present.iso\n", 2},
        {"clear-signed, two SHA-256 entries",
         kSigned + kSha256 + "  present.iso\n" + kSha256 + "  other.iso\n" + kSignature, 2, true},
        {"two MD5 entries, both files present", kA + "  present.iso\n" + kB + "  other.iso\n", 2},
        {"one SHA-256 entry, its file present", kSha256 + "  present.iso\n", std::nullopt,
         false, kSha256.c_str()},
        {"one SHA-1 entry, its file absent", "SHA1 (absent.iso) = " + kSha1 + "\n",
         std::nullopt, false, kSha1.c_str()},
        {"one MD5 entry, its file present", kA + "  present.iso\n", std::nullopt, false,
         kA.c_str()},
        {"clear-signed MD5, one file present", kSigned + kA + "  present.iso\n" + kSignature,
         std::nullopt, false, kA.c_str()},
        {"a SHA-256 checksum alone, naming no file", kSha256 + "\n", std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("present.iso", "abc");
        dir.Write("other.iso", "");
        const OutsideFileUse use = UseOfOutsideFile(PathOf(dir.Write("SHA256SUMS", c.list)));
        const bool whole = use.kind == OutsideFileUse::Kind::WholeList;
        // One comparison covers both the kind and the count: a list that is not checked whole
        // becomes nothing, whatever number of entries it holds.
        ASSERT_EQ(whole ? std::optional(use.list.entries.size()) : std::nullopt, c.entries)
            << c.label;
        // The signature is looked at for whole lists only, so the clear-signed case with one entry
        // leaves clearSigned at false.
        if (whole) {
            EXPECT_EQ(use.list.signature.has_value(), c.clearSigned) << c.label;
        }
        EXPECT_EQ(use.kind == OutsideFileUse::Kind::OneEntry, c.oneChecksum != nullptr)
            << c.label;
        if (c.oneChecksum) {
            // Has to stop the test on failure, because the next line reads entry 0.
            ASSERT_EQ(use.list.entries.size(), 1u) << c.label;
            EXPECT_EQ(U8(use.list.entries[0].checksum), c.oneChecksum) << c.label;
        }
    }
    // A sidecar opened itself: its checksum alone is the file's it is named after, and fills the
    // main window as an MD5 one does.
    for (const char* sidecar :
         {"present.iso.sha256", "present.iso.sha512sum", "present.iso.sha1", "present.iso.b2"}) {
        TempDir dir;
        dir.Write("present.iso", "abc");
        // The same 64 digits go into all four sidecars, though .sha1 or .sha512sum suggests
        // another length: the ending says which file is meant, not which checksum may stand
        // inside.
        const OutsideFileUse use = UseOfOutsideFile(PathOf(dir.Write(sidecar, kSha256 + "\n")));
        ASSERT_EQ(use.kind, OutsideFileUse::Kind::OneEntry) << sidecar;
        ASSERT_EQ(use.list.entries.size(), 1u) << sidecar;
        // The content holds no name, so this one comes from the sidecar's own: present.iso.sha256
        // without its last extension.
        EXPECT_EQ(U8(use.list.entries[0].name), "present.iso") << sidecar;
        EXPECT_EQ(U8(use.list.entries[0].checksum), kSha256) << sidecar;
        EXPECT_TRUE(SamePathText(use.list.entries[0].path, PathOf(dir.path() / "present.iso")));
    }
}

} // namespace
