// The lists that publishers put beside their files, made as they make them, read for the file the
// user chose.
#include "digest/file_digest.hpp"
#include "digest/published_lists.hpp"
#include "digest/text_rules.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Kind = BesideChecksum::Kind;
// The stop flag for lookups that should run to their end; it is const and false, so no test here
// can set it. The stop test at the end makes a flag of its own.
const std::atomic<bool> kGo{false};
// Both algorithms give 64 bytes, written as 128 hex digits, so the length of a checksum can't tell
// one from the other.
const AlgorithmSet kSha512OrBlake2b = {Algorithm::Sha512, Algorithm::Blake2b512};

// The names are judged as text, with no file behind them. Case is ignored, a ".txt" ending is
// accepted, and CHECKSUM may carry a prefix before "-CHECKSUM" or a suffix after
// "CHECKSUM.SHA512-".
TEST(PublishedLists, KnownByTheirNames) {
    for (const char* name :
         {"SHA512SUMS", "SHA256SUMS", "SHA1SUMS", "MD5SUMS", "B2SUMS", "CHECKSUM", "sha256sums",
          "Sha512Sums", "Fedora-Workstation-39-1.5-x86_64-CHECKSUM",
          "CHECKSUM.SHA512-FreeBSD-14.0-RELEASE-amd64", "CHECKSUM.SHA256-FreeBSD-14.0-RELEASE-amd64",
          "sha256sum.txt", "sha256sums.txt", "SHA512SUMS.TXT", "b2sums.txt", "md5sum.txt"})
        EXPECT_TRUE(IsPublishedListName(U16(name))) << name;
    // Near misses: signatures of lists, and "-CHECKSUM" and "CHECKSUM.SHA512-" with nothing where
    // the prefix or suffix belongs.
    for (const char* name : {"image.iso", "SHA256SUMS.gpg", "SHA256SUMS.sign", "-CHECKSUM",
                             "CHECKSUM.SHA512-", "CHECKSUM.md5", "md5sums.txt.asc", "SHA384SUMS"})
        EXPECT_FALSE(IsPublishedListName(U16(name))) << name;
}

// Images with their own bytes, and lists of their real digests.
struct Downloads {
    // Images and lists share this one folder, because a list is looked for beside the image it
    // names.
    TempDir dir;
    std::vector<std::string> images;

    explicit Downloads(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            images.push_back("debian-12.4.0-amd64-" + std::to_string(i) + ".iso");
            // Size and seed both follow the index, so no two images have the same length. Image 1
            // is RandomBytes(101, 1), which a later test writes again under the same name to get
            // the same digests.
            dir.Write(images.back(), RandomBytes(100 + i, unsigned(i)));
        }
    }
    fs::path Image(std::size_t i) const { return dir.path() / images[i]; }
    std::string Digest(std::size_t i, Algorithm algorithm) const {
        return ToolDigestOf(Image(i), algorithm);
    }
    // "DIGEST  name" for each image, with the marker given.
    std::string Lines(Algorithm algorithm, const std::string& marker = "  ") const {
        // Each line ends with a newline, so the results of two calls can be joined into one longer
        // list, as the conflict test does.
        std::string text;
        for (std::size_t i = 0; i < images.size(); ++i)
            text += Digest(i, algorithm) + marker + images[i] + "\n";
        return text;
    }
    // Looks in the folder afresh at each call, so a test can add, replace or remove a list between
    // two calls and compare the answers.
    BesideChecksum Beside(std::size_t i) const {
        return ChecksumBesideFile(PathOf(Image(i)), kGo);
    }
    // The checksum found holds against the file, by the algorithm expected.
    void ExpectMatches(std::size_t i, const BesideChecksum& found, Algorithm algorithm) const {
        // A failed ASSERT leaves this helper but not the test that called it; it keeps
        // MatchChecksum from being given an empty checksum.
        ASSERT_EQ(found.kind, Kind::Found);
        // The candidates go in with the checksum, so where 128 digits leave two algorithms open,
        // the file's own content settles which one is meant.
        const ChecksumMatch match =
            MatchChecksum(PathOf(Image(i)), found.checksum, found.candidates);
        EXPECT_EQ(match.matched, algorithm);
    }
};

TEST(ChecksumBesideFile, DebianLikeSha256SumsOfTwentyImages) {
    Downloads downloads(20);
    downloads.dir.Write("SHA256SUMS", downloads.Lines(Algorithm::Sha256));
    downloads.dir.Write("SHA256SUMS.sign", "-----BEGIN PGP SIGNATURE-----\n");
    // Image 6 stands inside the list, so the lines before it must be passed over and those after
    // it must not replace it.
    const BesideChecksum found = downloads.Beside(6);
    EXPECT_EQ(U8(found.checksum), downloads.Digest(6, Algorithm::Sha256));
    EXPECT_TRUE(found.candidates == Algorithm::Sha256);
    EXPECT_EQ(U8(found.listName), "SHA256SUMS");
    downloads.ExpectMatches(6, found, Algorithm::Sha256);
}

TEST(ChecksumBesideFile, FormsOfTheNameAndOfTheLine) {
    Downloads downloads(3);
    const std::string& name = downloads.images[1];
    const std::string sha256 = downloads.Digest(1, Algorithm::Sha256);
    const std::string sha1 = downloads.Digest(1, Algorithm::Sha1);
    struct Case {
        const char* label;
        const char* listName;
        std::string list;
        std::string checksum; // empty: none found
    };
    // The checksum comes back in the case the list wrote it in, hence the uppercase expectation. A
    // leading "./" still means the file alongside, while "sub/" or an extra "x" names another
    // file. In the "no list line" case one line of prose voids the whole list, although the next
    // line holds the right name and digest.
    const Case cases[] = {
        {"Ubuntu's binary marker", "SHA256SUMS", downloads.Lines(Algorithm::Sha256, " *"), sha256},
        {"./name", "sha256sum.txt", sha256 + "  ./" + name + "\n", sha256},
        {"BSD line", "CHECKSUM", "SHA1 (" + name + ") = " + sha1 + "\n", sha1},
        {"openssl line", "sha256sums.txt", "SHA2-256(" + name + ")= " + sha256 + "\n", sha256},
        {"uppercase digits, CR LF", "SHA256SUMS",
         U8(UpperAscii(U16(sha256))) + "  " + name + "\r\n",
         U8(UpperAscii(U16(sha256)))},
        {"a name in a subfolder", "SHA256SUMS", sha256 + "  sub/" + name + "\n", ""},
        {"a longer name ending with it", "SHA256SUMS", sha256 + "  x" + name + "\n", ""},
        {"no list line", "SHA256SUMS", "voir le site\n" + sha256 + "  " + name + "\n", ""},
        {"a list name not among the publishers'", "SHA384SUMS", sha256 + "  " + name + "\n", ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that a list written for one can't answer for the next.
        TempDir dir;
        const fs::path file = dir.Write(name, RandomBytes(101, 1)); // the image's bytes
        dir.Write(c.listName, c.list);
        const BesideChecksum found = ChecksumBesideFile(PathOf(file), kGo);
        EXPECT_EQ(U8(found.checksum), c.checksum) << c.label;
        EXPECT_EQ(found.kind, c.checksum.empty() ? Kind::None : Kind::Found) << c.label;
        if (!c.checksum.empty()) {
            EXPECT_EQ(U8(found.listName), c.listName) << c.label;
        }
    }
}

TEST(ChecksumBesideFile, FedoraLikeClearSignedChecksum) {
    Downloads downloads(2);
    // Unlike the line of prose above, the signature's armour, the "Hash:" header and the "#" lines
    // don't void the list. The sizes quoted, 100 and 101 bytes, are those Downloads gives images 0
    // and 1.
    const std::string list =
        "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n"
        "# " + downloads.images[0] + ": 100 bytes\n"
        "SHA256 (" + downloads.images[0] + ") = " + downloads.Digest(0, Algorithm::Sha256) +
        "\n# " + downloads.images[1] + ": 101 bytes\n"
        "SHA256 (" + downloads.images[1] + ") = " + downloads.Digest(1, Algorithm::Sha256) +
        "\n-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE\n=rM4l\n-----END PGP SIGNATURE-----\n";
    downloads.dir.Write("Fedora-Workstation-39-1.5-x86_64-CHECKSUM", list);
    const BesideChecksum found = downloads.Beside(1);
    EXPECT_EQ(U8(found.listName), "Fedora-Workstation-39-1.5-x86_64-CHECKSUM");
    downloads.ExpectMatches(1, found, Algorithm::Sha256);
}

// Arch puts sha256sums.txt and b2sums.txt side by side: the stronger is taken, its 128 digits
// tried both ways, and BLAKE2b-512 is the one that matches.
TEST(ChecksumBesideFile, ArchSha256SumsWithB2Sums) {
    Downloads downloads(2);
    downloads.dir.Write("sha256sums.txt", downloads.Lines(Algorithm::Sha256));
    downloads.dir.Write("b2sums.txt", downloads.Lines(Algorithm::Blake2b512));
    const BesideChecksum found = downloads.Beside(0);
    EXPECT_EQ(U8(found.listName), "b2sums.txt");
    // The list's name doesn't narrow the choice: "b2sums.txt" still leaves SHA-512 among the
    // candidates.
    EXPECT_TRUE(found.candidates == kSha512OrBlake2b);
    downloads.ExpectMatches(0, found, Algorithm::Blake2b512);
    // With SHA512SUMS too, the first list by name among the strongest.
    downloads.dir.Write("SHA512SUMS", downloads.Lines(Algorithm::Sha512));
    // Both lists now give 128 digits, so the name decides. Capitals sort before small letters
    // here, which puts "SHA512SUMS" ahead of "b2sums.txt"; an order ignoring case would reverse
    // them.
    const BesideChecksum sha512 = downloads.Beside(0);
    EXPECT_EQ(U8(sha512.listName), "SHA512SUMS");
    downloads.ExpectMatches(0, sha512, Algorithm::Sha512);
}

TEST(ChecksumBesideFile, AListNamingTheFileTwiceWithDifferentDigests) {
    Downloads downloads(2);
    // Image 0 gets two lines, first with its own digest and then with that of image 1.
    downloads.dir.Write("SHA256SUMS", downloads.Lines(Algorithm::Sha256) +
                                          downloads.Digest(1, Algorithm::Sha256) + "  " +
                                          downloads.images[0] + "\n");
    // This list is stronger and names image 0 once, yet the contradiction in SHA256SUMS must still
    // be reported rather than hidden behind it.
    downloads.dir.Write("SHA512SUMS", downloads.Lines(Algorithm::Sha512));
    const BesideChecksum found = downloads.Beside(0);
    EXPECT_EQ(found.kind, Kind::Conflict);
    EXPECT_EQ(U8(found.listName), "SHA256SUMS");
    EXPECT_TRUE(found.checksum.empty());
    // The same digest twice is no conflict.
    downloads.dir.Write("SHA256SUMS",
                        downloads.Lines(Algorithm::Sha256) + downloads.Lines(Algorithm::Sha256));
    EXPECT_EQ(downloads.Beside(0).kind, Kind::Found);
}

TEST(ChecksumBesideFile, AListOfMoreThanAMebibyteIsIgnored) {
    Downloads downloads(1);
    // The right line stands at the very start, so a reader that merely cut the list off at the
    // limit would still find it. Kind::None shows that the list is dropped whole.
    std::string big = downloads.Lines(Algorithm::Sha256);
    const std::string filler = std::string(64, 'a') + "  other.iso\n";
    // The filler is a well-formed line of 76 bytes, repeated until the list reaches 2 MiB, so its
    // size is the reason for refusing it.
    while (big.size() < (2u << 20))
        big += filler;
    downloads.dir.Write("SHA256SUMS", big);
    EXPECT_EQ(downloads.Beside(0).kind, Kind::None);
    // A list that is too big doesn't end the search: a weaker one beside it still answers.
    downloads.dir.Write("MD5SUMS", downloads.Lines(Algorithm::Md5));
    EXPECT_EQ(U8(downloads.Beside(0).listName), "MD5SUMS");
}

// The file's own sidecar comes first, as it always has; a stop asked before reads nothing more.
TEST(ChecksumBesideFile, SidecarFirstAndStop) {
    Downloads downloads(1);
    // The list holds a stronger digest than the sidecar, so finding the MD5 below shows that
    // strength doesn't outweigh the sidecar's precedence.
    downloads.dir.Write("SHA512SUMS", downloads.Lines(Algorithm::Sha512));
    downloads.dir.Write(downloads.images[0] + ".md5", downloads.Digest(0, Algorithm::Md5) + "\n");
    const BesideChecksum found = downloads.Beside(0);
    EXPECT_EQ(U8(found.listName), downloads.images[0] + ".md5");
    downloads.ExpectMatches(0, found, Algorithm::Md5);
    fs::remove(downloads.dir.path() / (downloads.images[0] + ".md5"));
    EXPECT_EQ(U8(downloads.Beside(0).listName), "SHA512SUMS");
    const std::atomic<bool> stop{true};
    // SHA512SUMS is still there and has just been found for this image, so Kind::None can come
    // only from the stop flag.
    EXPECT_EQ(PublishedChecksum(PathOf(downloads.Image(0)), stop).kind, Kind::None);
}

} // namespace
