#include "digest/checksum_list.hpp"

#include <gtest/gtest.h>

using namespace digest;

namespace digest {
// Failures show the entries as text.
void PrintTo(const ChecksumEntry& entry, std::ostream* out) {
    *out << '{' << entry.checksum << ", \"" << entry.name.substr(0, 40)
         << (entry.name.size() > 40 ? "…" : "") << "\"}";
}
} // namespace digest

namespace {

const std::string kA = "900150983cd24fb0d6963f7d28e17f72";
const std::string kB = "D41D8CD98F00B204E9800998ECF8427E";
const std::string kSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

using Entries = std::vector<ChecksumEntry>;

struct ListCase {
    const char* label;
    std::string text;
    std::optional<Entries> entries; // nothing: the text is no list
};

const ListCase kCases[] = {
    {"md5sum text mode", kA + "  image.iso\n", Entries{{kA, "image.iso"}}},
    {"binary marker", kA + " *image.iso\n", Entries{{kA, "image.iso"}}},
    {"one blank, no final line end", kA + " image.iso", Entries{{kA, "image.iso"}}},
    {"tab as the separator", kA + "\timage.iso", Entries{{kA, "image.iso"}}},
    {"BSD format", "MD5 (image.iso) = " + kB + "\n", Entries{{kB, "image.iso"}}},
    {"BSD name holding ') = '", "MD5 (a) = b) = " + kA, Entries{{kA, "a) = b"}}},
    {"openssl dgst output", "MD5(image.iso)= " + kA + "\n", Entries{{kA, "image.iso"}}},
    {"openssl name holding ')= '", "MD5(a)= b)= " + kB, Entries{{kB, "a)= b"}}},
    {"openssl line without its blank", "MD5(image.iso)=" + kA + "\n", std::nullopt},
    {"CR LF lines", kA + "  a.iso\r\n" + kB + " *b.iso\r\n", Entries{{kA, "a.iso"}, {kB, "b.iso"}}},
    {"comments, blank lines, indented entry",
     "# MD5 checksums\n\n \t\n  " + kA + "  a.iso\n\t# end\n", Entries{{kA, "a.iso"}}},
    {"byte order mark first", "\xEF\xBB\xBF" + kA + "  a.iso\n", Entries{{kA, "a.iso"}}},
    {"both formats mixed", kA + "  a\nMD5 (b) = " + kB + "\n", Entries{{kA, "a"}, {kB, "b"}}},
    {"checksum alone, blanks after it", kA + " \r\n", Entries{{kA, ""}}},
    {"name starting with a blank", kA + "   lead", Entries{{kA, " lead"}}},
    {"name with folders", kA + "  ./sub/a.iso", Entries{{kA, "./sub/a.iso"}}},
    {"name bytes that are not UTF-8", kA + "  \xFF\xFE.iso", Entries{{kA, "\xFF\xFE.iso"}}},
    {"escaped name", "\\" + kA + "  a\\\\b\\nc\\r", Entries{{kA, "a\\b\nc\r"}}},
    {"empty text", "", std::nullopt},
    {"comments only", "# nothing\n\n", std::nullopt},
    {"64-digit checksum", kSha256 + "  image.iso\n", std::nullopt},
    {"SHA256 tag", "SHA256 (image.iso) = " + kSha256 + "\n", std::nullopt},
    {"31 digits", kA.substr(1) + "  image.iso\n", std::nullopt},
    {"a g among 32", "g" + kA.substr(1) + "  image.iso\n", std::nullopt},
    {"no blank after the checksum", kA + "image.iso\n", std::nullopt},
    {"a malformed line among good ones", kA + "  a.iso\nvoir le site\n" + kB + "  b.iso\n",
     std::nullopt},
    {"BSD line without ') = '", "MD5 (image.iso) " + kA + "\n", std::nullopt},
    {"BSD line with an empty name", "MD5 () = " + kA + "\n", std::nullopt},
    {"unknown escape", "\\" + kA + "  a\\tb\n", std::nullopt},
    {"backslash at the end of an escaped name", "\\" + kA + "  a\\\n", std::nullopt},
    {"a NUL byte", kA + "  a.iso\n" + std::string(1, '\0'), std::nullopt},
    {"a line longer than any name", kA + "  " + std::string(20000, 'x'), std::nullopt},
    {"a complete line one byte over the bound",
     kA + "  " + std::string(ChecksumListParser::kMaxLineBytes - 33, 'x') + "\n" + kB + "  b\n",
     std::nullopt},
    {"a complete line at the bound",
     kA + "  " + std::string(ChecksumListParser::kMaxLineBytes - 34, 'x') + "\n",
     Entries{{kA, std::string(ChecksumListParser::kMaxLineBytes - 34, 'x')}}},
};

TEST(ChecksumList, ParsesBothFormatsAndRefusesAnythingElse) {
    for (const ListCase& c : kCases)
        EXPECT_EQ(ParseChecksumList(c.text), c.entries) << c.label;
}

// Read in pieces, the text gives what it gives at once, wherever the pieces are cut: in two,
// and in the file reader's 4096-byte reads.
TEST(ChecksumList, PiecesCutAnywhereGiveTheSameEntries) {
    for (const ListCase& c : kCases) {
        for (std::size_t cut = 0; cut <= c.text.size(); cut += 7) {
            ChecksumListParser parser;
            parser.Feed(std::string_view(c.text).substr(0, cut));
            parser.Feed(std::string_view(c.text).substr(cut));
            if (parser.Finish() != c.entries) {
                ADD_FAILURE() << c.label << ", cut at " << cut; // the first cut that differs
                break;
            }
        }
        ChecksumListParser reads;
        for (std::size_t at = 0; at < c.text.size(); at += 4096)
            reads.Feed(std::string_view(c.text).substr(at, 4096));
        EXPECT_EQ(reads.Finish(), c.entries) << c.label << ", in reads of 4096 bytes";
    }
}

// The reader of a file stops as soon as Feed says no: an ordinary file must say so at once.
TEST(ChecksumList, RefusesAnOrdinaryFileAtItsFirstPiece) {
    const std::string starts[] = {
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    10),                 // a program: NUL bytes, no line end
        "<!DOCTYPE html>\n<html>",       // text whose first line is no entry
        kA + "  a.iso\n" + "PK\x03\x04", // good first line, then garbage
    };
    for (const std::string& start : starts) {
        ChecksumListParser parser;
        const bool goOn = parser.Feed(start + "\n") && parser.Feed(kA + "  more\n");
        EXPECT_FALSE(goOn) << start;
        EXPECT_EQ(parser.Finish(), std::nullopt) << start;
    }
    ChecksumListParser unended;
    EXPECT_FALSE(unended.Feed(std::string(ChecksumListParser::kMaxLineBytes + 1, 'x')))
        << "a line with no end in sight";
}

} // namespace
