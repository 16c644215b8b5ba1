// How a file read as a list turns out (ReadList), and how its names are written.
#include "digest/checksum_files.hpp"
#include "digest/written_name.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace digest;
using namespace testing_support;

namespace {

const std::string kA = "900150983cd24fb0d6963f7d28e17f72";

} // namespace

// Each written name names one file on one line, and can be read back by its escapes alone.
TEST(WrittenName, NamesAreWrittenSoThatTheyNameOneFileOnOneLine) {
    struct Case {
        const char* label;
        std::string bytes;
        std::u16string written;
    };
    const Case cases[] = {
        {"plain", "photos/été.jpg", u"photos/été.jpg"},
        {"a line break", "deux\nlignes.bin", u"\\deux\\nlignes.bin"},
        {"a carriage return", "a\rb", u"\\a\\rb"},
#ifndef _WIN32
        {"a backslash", "a\\b.bin", u"\\a\\\\b.bin"},
#else
        {"a backslash separates folders", "a\\b.bin", u"a\\b.bin"},
#endif
        {"Latin-1", "caf\xe9.bin", u"\\caf\\xE9.bin"},
        {"Latin-1 and a line break", "\xff\n", u"\\\\xFF\\n"},
        {"an encoded surrogate is no UTF-8", "\xed\xb3\xa9", u"\\\\xED\\xB3\\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrittenName(c.bytes), c.written) << c.label;
}

// A file read as a list: a list, an ordinary file, a list broken at a line (its number), a
// list longer than what is read here.
TEST(ReadList, TellsAListFromAnOrdinaryFileAndABrokenList) {
    TempDir dir;
    const std::string entry = kA + "  a.iso\n";
    std::string longList;
    while (longList.size() <= 4096)
        longList += entry;
    struct Case {
        const char* label;
        std::string text;
        std::uint64_t readBytes;
        ListVerdict verdict;
        std::uint64_t line;
        std::size_t entries;
    };
    const Case cases[] = {
        {"a list", "# sommes\n" + entry + entry, 1 << 20, ListVerdict::List, 0, 2},
        {"an ordinary text", "Bonjour\n" + entry, 1 << 20, ListVerdict::NotList, 0, 0},
        {"comments, then no list line", "# titre\nBonjour\n", 1 << 20, ListVerdict::NotList, 0, 0},
        {"broken at line 4", "# sommes\n" + entry + entry + "voir le site\n" + entry, 1 << 20,
         ListVerdict::Broken, 4, 0},
        {"broken by its last line, without a line end", entry + "fin", 1 << 20, ListVerdict::Broken,
         2, 0},
        {"broken by a NUL on line 2", entry + "ab\0c\n", 1 << 20, ListVerdict::Broken, 2, 0},
        {"longer than what is read", longList, 4096, ListVerdict::Unfinished, 0, 0},
        {"exactly what is read", longList, longList.size(), ListVerdict::List, 0,
         longList.size() / entry.size()},
    };
    for (const Case& c : cases) {
        const ListReading reading = ReadList(PathOf(dir.Write("liste", c.text)), c.readBytes);
        EXPECT_EQ(reading.verdict, c.verdict) << c.label;
        EXPECT_EQ(reading.line, c.line) << c.label;
        EXPECT_EQ(reading.entries.size(), c.entries) << c.label;
    }
}

// A list longer than the most that is read is told at once, unread past what was asked.
TEST(ReadList, AListLongerThanTheMostReadIsTooLarge) {
#ifdef _WIN32
    GTEST_SKIP() << "a sparse file of 300 MiB";
#else
    TempDir dir;
    std::string list;
    while (list.size() < 2 * 1024 * 1024)
        list += kA + "  a.iso\n";
    const auto path = dir.Write("MD5SUMS", list);
    std::filesystem::resize_file(path, std::uintmax_t{300} << 20); // sparse: zeros after
    EXPECT_EQ(ReadList(PathOf(path), 1024 * 1024).verdict, ListVerdict::Unfinished);
    EXPECT_EQ(ReadList(PathOf(path), kMaxStreamedListBytes).verdict, ListVerdict::TooLarge);
#endif
}
