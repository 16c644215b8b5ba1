/*
 * Gives texts to ParseChecksumList, which takes them whole, and to ChecksumListParser, which takes
 * them in pieces, and compares the entries or the refusal with what is expected. A list is taken
 * entirely or not at all: one malformed line refuses the whole text. The parser is driven by Feed
 * for each piece, then by Finish for the result, and a false from Feed means that reading on is
 * pointless. The table kCases serves both ways of reading, so a row added to it is checked whole
 * and cut.
 */
#include "digest/checksum_list.hpp"
#include "digest/utf.hpp"

#include <gtest/gtest.h>

using namespace digest;

namespace digest {
// Failures show the entries as text.
void PrintTo(const ChecksumEntry& entry, std::ostream* out) {
    *out << '{' << entry.checksum << ", \"" << entry.name.substr(0, 40)
         << (entry.name.size() > 40 ? "…" : "") << "\", "
         << Utf16ToUtf8(AlgorithmName(entry.algorithm)).value_or("?");
    // Untagged lines of 128 digits have a second algorithm here, so they print two names joined by
    // "or"; for other entries the set is empty and nothing is added.
    for (const Algorithm other : entry.also.List())
        *out << " or " << Utf16ToUtf8(AlgorithmName(other)).value_or("?");
    *out << '}';
}
} // namespace digest

namespace {

// One checksum is in lowercase and the other in capitals, and the expected entries repeat them
// unchanged: the parser must keep the digits as they were written.
const std::string kA = "900150983cd24fb0d6963f7d28e17f72";
const std::string kB = "D41D8CD98F00B204E9800998ECF8427E";
// The digests of "abc", as the sha*sum tools write them.
const std::string kSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
// Without a tag, the length alone tells the algorithm: 40 digits for SHA-1, 56 for SHA-224, 64 for
// SHA-256 and 96 for SHA-384.
const std::string kSha224 = "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7";
const std::string kSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kSha384 = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086"
                            "072ba1e7cc2358baeca134c825a7";
// 128 digits, as many as kBlake2b, so nothing in an untagged line can tell the two algorithms
// apart.
const std::string kSha512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192"
                            "992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
const std::string kBlake2b = "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87"
                             "c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923";
constexpr Algorithm kMd5 = Algorithm::Md5, kS1 = Algorithm::Sha1, kS224 = Algorithm::Sha224,
                    kS256 = Algorithm::Sha256, kS384 = Algorithm::Sha384, kS512 = Algorithm::Sha512,
                    kB2 = Algorithm::Blake2b512;
// 128 digits without a tag: sha512sum's line and b2sum's are alike, so both are tried.
constexpr AlgorithmSet kOrB2 = Algorithm::Blake2b512;

// A Fedora-style CHECKSUM file: BSD lines and size comments inside a PGP clear signature.
const std::string kFedoraChecksum =
    "-----BEGIN PGP SIGNED MESSAGE-----\n"
    "Hash: SHA256\n"
    "\n"
    "# Fedora-Workstation-Live-x86_64-39-1.5.iso: 2295853056 bytes\n"
    "SHA256 (Fedora-Workstation-Live-x86_64-39-1.5.iso) = " +
    kSha256 +
    "\n"
    "# Fedora-Workstation-39-1.5-x86_64-CHECKSUM: 0 bytes\n"
    "-----BEGIN PGP SIGNATURE-----\n"
    "\n"
    "iQIzBAEBCAAdFiEEgfTrZpGmIk2ngN9S+Z2ffmmA4QQFAmVPnx0ACgkQ+Z2ffmmA\n"
    "4QTHRhAAiHJDn4bMH0WhEwcGxR3Wc1Ue1xY=\n"
    "=rM4l\n"
    "-----END PGP SIGNATURE-----\n";
// Clear-signed, with CR LF and dash-escaped lines (an entry, a comment).
const std::string kSignedWithEscapes = "-----BEGIN PGP SIGNED MESSAGE-----\r\n"
                                       "Hash: SHA512\r\n"
                                       "\r\n"
                                       "- " +
                                       kSha512 + "  -notes.txt\r\n" + kSha1 +
                                       "  a.iso\r\n"
                                       "- # ------ fin ------\r\n"
                                       "-----BEGIN PGP SIGNATURE-----\r\n"
                                       "\r\n"
                                       "iQEzBAEBCgAdFiEE\r\n"
                                       "-----END PGP SIGNATURE-----\r\n";

using Entries = std::vector<ChecksumEntry>;

// Nothing and an empty vector are different answers, and no row expects the empty vector: a text
// with only comments is no list. An entry may leave out its last fields, so {kA, "image.iso"}
// stands for MD5 with no second algorithm.
struct ListCase {
    const char* label;
    std::string text;
    std::optional<Entries> entries; // nothing: the text is no list
};

// Names are cut at the last end mark: "MD5 (a) = b) = " followed by digits gives "a) = b". A
// spaced tag needs ") = " and a tight one ")= "; mixing them is refused. After an untagged
// checksum, a second blank or a star belongs to the separator, so three blanks before lead give "
// lead". A backslash at the start of the line turns on the escapes for backslash, line feed and
// carriage return, and refuses others. In a signed text, "- " at the start of a line is removed,
// and an entry after the signature refuses everything.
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
    // Each algorithm, as its tool writes it: untagged (known by its length), tagged with
    // --tag or cksum -a, tagged by openssl dgst 3.
    {"sha1sum", kSha1 + "  abc\n", Entries{{kSha1, "abc", kS1}}},
    {"sha224sum, binary marker", kSha224 + " *abc\n", Entries{{kSha224, "abc", kS224}}},
    {"sha256sum", kSha256 + "  abc\n", Entries{{kSha256, "abc", kS256}}},
    {"sha384sum", kSha384 + "  abc\n", Entries{{kSha384, "abc", kS384}}},
    {"sha512sum, one blank", kSha512 + " abc", Entries{{kSha512, "abc", kS512, kOrB2}}},
    {"b2sum", kBlake2b + "  abc\n", Entries{{kBlake2b, "abc", kS512, kOrB2}}},
    {"Arch-style b2sums.txt",
     kBlake2b + "  archlinux-2024.01.01-x86_64.iso\n" + kSha512 + "  archlinux-bootstrap.tar.zst\n",
     Entries{{kBlake2b, "archlinux-2024.01.01-x86_64.iso", kS512, kOrB2},
             {kSha512, "archlinux-bootstrap.tar.zst", kS512, kOrB2}}},
    {"BLAKE2b tag, as b2sum --tag writes it", "BLAKE2b (abc) = " + kBlake2b + "\n",
     Entries{{kBlake2b, "abc", kB2}}},
    {"openssl 3 BLAKE2B-512", "BLAKE2B-512(abc)= " + kBlake2b + "\n",
     Entries{{kBlake2b, "abc", kB2}}},
    {"BLAKE2b checksum alone", kBlake2b + "\n", Entries{{kBlake2b, "", kS512, kOrB2}}},
    {"SHA1 tag", "SHA1 (abc) = " + kSha1 + "\n", Entries{{kSha1, "abc", kS1}}},
    {"SHA224 tag", "SHA224 (abc) = " + kSha224 + "\n", Entries{{kSha224, "abc", kS224}}},
    {"SHA256 tag", "SHA256 (image.iso) = " + kSha256 + "\n",
     Entries{{kSha256, "image.iso", kS256}}},
    {"SHA384 tag", "SHA384 (abc) = " + kSha384 + "\n", Entries{{kSha384, "abc", kS384}}},
    {"SHA512 tag", "SHA512 (abc) = " + kSha512 + "\n", Entries{{kSha512, "abc", kS512}}},
    {"openssl 3 SHA2-256", "SHA2-256(abc)= " + kSha256 + "\n", Entries{{kSha256, "abc", kS256}}},
    {"openssl 3 SHA2-512", "SHA2-512(abc)= " + kSha512 + "\n", Entries{{kSha512, "abc", kS512}}},
    {"openssl 1 SHA256", "SHA256(abc)= " + kSha256 + "\n", Entries{{kSha256, "abc", kS256}}},
    {"openssl SHA1", "SHA1(abc)= " + kSha1 + "\n", Entries{{kSha1, "abc", kS1}}},
    {"tags of every algorithm mixed, as cksum -c takes them",
     "MD5 (a) = " + kA + "\nSHA1 (b) = " + kSha1 + "\nSHA2-384(c)= " + kSha384 + "\n" + kSha512 +
         "  d\n",
     Entries{{kA, "a", kMd5},
             {kSha1, "b", kS1},
             {kSha384, "c", kS384},
             {kSha512, "d", kS512, kOrB2}}},
    {"SHA-256 checksum alone", kSha256 + "\n", Entries{{kSha256, "", kS256}}},
    {"sha256sum escaped name", "\\" + kSha256 + "  x\\ny\n", Entries{{kSha256, "x\ny", kS256}}},
    {"escaped SHA256 tag", "\\SHA256 (x\\ny) = " + kSha256 + "\n",
     Entries{{kSha256, "x\ny", kS256}}},
    {"Fedora-style CHECKSUM", kFedoraChecksum,
     Entries{{kSha256, "Fedora-Workstation-Live-x86_64-39-1.5.iso", kS256}}},
    {"clear-signed, dash-escaped lines", kSignedWithEscapes,
     Entries{{kSha512, "-notes.txt", kS512, kOrB2}, {kSha1, "a.iso", kS1}}},
    {"empty text", "", std::nullopt},
    {"comments only", "# nothing\n\n", std::nullopt},
    {"65 digits", kSha256 + "0  image.iso\n", std::nullopt},
    {"a tag whose digest has another length", "SHA256 (a) = " + kSha1 + "\n", std::nullopt},
    {"an unknown tag", "SHA3-256 (a) = " + kSha256 + "\n", std::nullopt},
    {"a tag in lower case", "sha256 (a) = " + kSha256 + "\n", std::nullopt},
    {"b2sum --tag of another length", "BLAKE2b-256 (a) = " + kSha256 + "\n", std::nullopt},
    {"a BLAKE2b tag with a SHA-256's digits", "BLAKE2b (a) = " + kSha256 + "\n", std::nullopt},
    {"129 digits", kBlake2b + "0  a\n", std::nullopt},
    {"the tight end mark after a spaced tag", "SHA256 (a)= " + kSha256 + "\n", std::nullopt},
    {"text after the signature", kFedoraChecksum + kSha256 + "  unsigned.iso\n", std::nullopt},
    {"armour that is not the first line", "\n" + kFedoraChecksum, std::nullopt},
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

// The comparison covers whether the text is a list at all, then each field of each entry, in the
// order of the lines.
TEST(ChecksumList, ParsesEveryFormAndRefusesAnythingElse) {
    // Two rows sit on either side of the line bound: 32 digits, two blanks and kMaxLineBytes - 34
    // letters make exactly kMaxLineBytes and pass, while one letter more is refused. The line end
    // is not counted.
    for (const ListCase& c : kCases)
        EXPECT_EQ(ParseChecksumList(c.text), c.entries) << c.label;
}

// Only a clear-signed text says so; its signature is not verified.
TEST(ChecksumList, TellsAClearSignedText) {
    // The two signed texts differ in their line ends, LF in one and CR LF in the other, and the
    // mark must be recognised in both. The plain line shows that the answer is not simply yes.
    for (const auto& [text, signedText] :
         {std::pair{kFedoraChecksum, true}, std::pair{kSignedWithEscapes, true},
          std::pair{kSha256 + "  abc\n", false}}) {
        // A parser keeps what it was fed, so each text needs a new one.
        ChecksumListParser parser;
        parser.Feed(text);
        EXPECT_TRUE(parser.Finish()) << text;
        // Asked after Finish, when the whole text has gone through.
        EXPECT_EQ(parser.clearSigned(), signedText) << text;
    }
}

// Read in pieces, the text gives what it gives at once, wherever the pieces are cut: in two,
// and in the file reader's 4096-byte reads.
TEST(ChecksumList, PiecesCutAnywhereGiveTheSameEntries) {
    for (const ListCase& c : kCases) {
        // Cuts fall at 0, 7, 14 and so on; the one at 7 splits a checksum that starts the text.
        // Cut 0 makes the first piece empty, which must change nothing. The cut may equal the size
        // but not pass it, since substr throws beyond the end.
        for (std::size_t cut = 0; cut <= c.text.size(); cut += 7) {
            ChecksumListParser parser;
            parser.Feed(std::string_view(c.text).substr(0, cut));
            // The answer of the first Feed is ignored on purpose of the comparison: a piece given
            // after a refusal must not bring the list back, and Finish must still return nothing.
            parser.Feed(std::string_view(c.text).substr(cut));
            if (parser.Finish() != c.entries) {
                ADD_FAILURE() << c.label << ", cut at " << cut; // the first cut that differs
                // Leaves the loop over the cuts only, so one bad row gives one message and the
                // next rows are still tried.
                break;
            }
        }
        // Lines longer than one read have to be carried over: the row with 20000 letters makes
        // 20034 bytes, four pieces of 4096 and one of 3650. For the empty text Feed is not called
        // at all, and Finish alone must refuse it.
        ChecksumListParser reads;
        for (std::size_t at = 0; at < c.text.size(); at += 4096)
            reads.Feed(std::string_view(c.text).substr(at, 4096));
        EXPECT_EQ(reads.Finish(), c.entries) << c.label << ", in reads of 4096 bytes";
    }
}

// The reader of a file stops as soon as Feed says no: an ordinary file must say so at once.
TEST(ChecksumList, RefusesAnOrdinaryFileAtItsFirstPiece) {
    // The first text gives its length, 10, because a string built from the bare literal would stop
    // at its first NUL byte. Its literal is split after \x7F since the E of ELF is a hexadecimal
    // digit and would be taken into the escape.
    const std::string starts[] = {
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    10),                 // a program: NUL bytes, no line end
        "<!DOCTYPE html>\n<html>",       // text whose first line is no entry
        kA + "  a.iso\n" + "PK\x03\x04", // good first line, then garbage
    };
    for (const std::string& start : starts) {
        ChecksumListParser parser;
        // The second piece is given only if the first was accepted, as a reader that stops at the
        // first no would do. The line end added to the first piece completes its last line, so
        // that line can be judged without waiting for more.
        const bool goOn = parser.Feed(start + "\n") && parser.Feed(kA + "  more\n");
        EXPECT_FALSE(goOn) << start;
        // A refusal is final: the good entry at the start of the third text does not come back as
        // a list of one.
        EXPECT_EQ(parser.Finish(), std::nullopt) << start;
    }
    // No line end ever comes here, so only the length can refuse the text, at one byte past the
    // bound. Without that rule, a large file with no line ends would have to be kept in memory
    // while waiting for one.
    ChecksumListParser unended;
    EXPECT_FALSE(unended.Feed(std::string(ChecksumListParser::kMaxLineBytes + 1, 'x')))
        << "a line with no end in sight";
}

} // namespace
