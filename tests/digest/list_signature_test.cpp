// A checksum list's signature verified in the same read as the list: clear-signed or beside it,
// against the keys the user kept (a data folder of the test's own), entries from the signed
// text alone.
#include "digest/checksum_files.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_md5.hpp"
#include "digest/file_signature.hpp"
#include "digest/list_check.hpp"
#include "digest/openpgp_store.hpp"
#include "support/kept_key.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"
#include "support/temp_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

using digest::openpgp::SignatureVerdict;
namespace fs = std::filesystem;

const fs::path kFixtures = testing_support::kOpenPgpFixtures;
using testing_support::Fixture;

// Changes the first occurrence only, in its own copy of the text. It throws when there is nothing
// to replace, since a case called altered would otherwise run on the untouched fixture.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("no " + from);
    return text.replace(at, from.size(), to);
}

// A fixture's key (the lists' by default) kept for as long as it lives.
class KeptListsKey : public testing_support::KeptKey {
  public:
    // The name is taken relative to the fixtures folder. The base class does the keeping, so a
    // test holds one of these for as long as it needs signatures by that key to verify.
    explicit KeptListsKey(const std::string& keyFile = "lists.pgp")
        : KeptKey(kFixtures / keyFile) {}
};

TEST(ListSignature, ReadWithTheList) {
    const std::string list = Fixture("MD5SUMS"), clear = Fixture("MD5SUMS.clear");
    // One list, what lies beside it, and what a single ReadList call must report for both.
    struct Case {
        const char* label;
        std::string list;
        std::string detached; // beside it as MD5SUMS.sign; empty: none
        // Empty means that no signature is reported at all, which differs from Unreadable, where a
        // signature file exists but holds none.
        std::optional<SignatureVerdict> verdict;
        std::size_t entries;
    };
    // A signature that fails does not drop entries: the list with a line added still gives 4 of
    // them with a Bad verdict, and the altered ones still give 3.
    const Case cases[] = {
        {"no signature", list, "", std::nullopt, 3},
        {"detached, valid", list, Fixture("MD5SUMS.sign"), SignatureVerdict::Valid, 3},
        {"detached, list altered by one byte",
         Replaced(list, "00000000", "00000001"), Fixture("MD5SUMS.sign"), SignatureVerdict::Bad, 3},
        {"detached, an entry added", list + "900150983cd24fb0d6963f7d28e17f72  d.txt\n",
         Fixture("MD5SUMS.sign"), SignatureVerdict::Bad, 4},
        {"detached, no signature in it", list, "rien\n", SignatureVerdict::Unreadable, 3},
        {"clear-signed, valid", clear, "", SignatureVerdict::Valid, 3},
        {"clear-signed, altered", Replaced(clear, "00000000", "00000001"), "",
         SignatureVerdict::Bad, 3},
        {"clear-signed, a header injected", Replaced(clear, "Hash: SHA256\n", "Hash: SHA256\nComment: x\n"),
         "", SignatureVerdict::Tampered, 3},
        // Its own signature counts, not one beside it.
        {"clear-signed, a detached one beside", clear, Fixture("MD5SUMS.sign"),
         SignatureVerdict::Valid, 3},
    };
    // Declared before the loop so that the key stays kept for every case; without it a good
    // signature would come out as UnknownKey instead of Valid.
    KeptListsKey key;
    for (const Case& c : cases) {
        // A new folder for each case, so that a MD5SUMS.sign written for one is not found beside
        // the list of the next.
        testing_support::TempFolder folder;
        const auto path = folder.Write("MD5SUMS", c.list).u16string();
        if (!c.detached.empty())
            folder.Write("MD5SUMS.sign", c.detached);
        const digest::ListReading reading = digest::ReadList(path, digest::kMaxListBytes);
        // The list's verdict is separate from its signature's: it is List even where the signature
        // is Bad, Tampered or Unreadable.
        ASSERT_EQ(reading.verdict, digest::ListVerdict::List) << c.label;
        EXPECT_EQ(reading.entries.size(), c.entries) << c.label;
        // Fatal on a mismatch, because the signature is dereferenced below whenever the case
        // expects a verdict.
        ASSERT_EQ(reading.signature.has_value(), c.verdict.has_value()) << c.label;
        if (!c.verdict)
            continue;
        EXPECT_EQ(reading.signature->verdict, *c.verdict) << c.label;
        // The signer's name and address are compared only for a valid signature; the other
        // verdicts promise nothing here about them.
        if (*c.verdict == SignatureVerdict::Valid) {
            EXPECT_EQ(reading.signature->name, "Éditeur Listes") << c.label;
            EXPECT_EQ(reading.signature->email, "listes@example.org") << c.label;
        }
    }
}

// The entries of a clear-signed list are its signed lines alone, dash-escapes undone.
TEST(ListSignature, EntriesFromTheSignedTextAlone) {
    KeptListsKey key;
    testing_support::TempFolder folder;
    const auto path = folder.Write("MD5SUMS", Fixture("MD5SUMS.clear")).u16string();
    const auto entries = digest::ReadChecksumList(path);
    ASSERT_TRUE(entries);
    // Fatal, so that the index below stays within the entries.
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[1].name, "b.txt");
    EXPECT_EQ((*entries)[1].checksum, "00000000000000000000000000000000");
}

// A key nobody kept: the signature names it, and trusts nothing.
TEST(ListSignature, UnknownKeyWhenNotKept) {
    testing_support::TempFolder data;
#ifndef _WIN32
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
#endif
    // Called once the data folder has been switched, so that keys shared by earlier tests do not
    // answer for this one.
    digest::openpgp::ForgetSharedTrustedKeys();
    testing_support::TempFolder folder;
    const auto path = folder.Write("MD5SUMS", Fixture("MD5SUMS")).u16string();
    folder.Write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
    const auto reading = digest::ReadList(path, digest::kMaxListBytes);
    ASSERT_TRUE(reading.signature);
    EXPECT_EQ(reading.signature->verdict, SignatureVerdict::UnknownKey);
    std::string fingerprint = Fixture("lists.fpr");
    // Keeps the 40 hexadecimal digits of the fingerprint and drops what follows them in the
    // fixture, such as a line end, which would make the comparison fail.
    fingerprint.resize(40);
    EXPECT_EQ(reading.signature->fingerprint, fingerprint);
#ifndef _WIN32
    unsetenv("XDG_DATA_HOME");
#endif
    // Forgets again after the variable is removed, so that later tests do not go on with this
    // test's keys.
    digest::openpgp::ForgetSharedTrustedKeys();
}

// A list read by its check's own thread has its signature verified there.
TEST(ListSignature, ReadByTheCheck) {
    KeptListsKey key;
    testing_support::TempFolder folder;
    const auto path = folder.Write("MD5SUMS", Fixture("MD5SUMS")).u16string();
    folder.Write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
    digest::ListCheck check(path, {1, true});
    // The reading happens on another thread, so the results are looked at only once it has ended.
    // The limit turns a stuck check into a failure instead of a hang.
    ASSERT_TRUE(check.WaitEnded(std::chrono::seconds(20)));
    ASSERT_TRUE(check.entries());
    ASSERT_TRUE(check.signature());
    EXPECT_EQ(check.signature()->verdict, SignatureVerdict::Valid);
}

// A file's own signature beside it (image.iso.sig, .asc) is verified from the bytes its check
// reads, whatever the digests of that read: the digests are those of a read without it.
TEST(FileSignature, VerifiedFromTheCheckOwnRead) {
    KeptListsKey key("ed25519.pgp");
    const std::string image = Fixture("image.iso"), signature = Fixture("image.iso.sig");
    std::string altered = image;
    // Flips the lowest bit of the middle byte: the length stays the same and the content is sure
    // to differ. The image must not be empty.
    altered[altered.size() / 2] ^= 1;
    struct Case {
        const char* label;
        std::string data;
        const char* signatureName; // beside the data; none: no signature
        std::string signatureBytes;
        std::optional<SignatureVerdict> verdict;
    };
    // The .sig and .asc cases hold the same bytes, so the verdict must not depend on which of the
    // two names the signature has.
    const Case cases[] = {
        {"no signature beside it", image, nullptr, "", std::nullopt},
        {"image.iso.sig", image, "image.iso.sig", signature, SignatureVerdict::Valid},
        {"image.iso.asc", image, "image.iso.asc", signature, SignatureVerdict::Valid},
        {"one byte of the file changed", altered, "image.iso.sig", signature,
         SignatureVerdict::Bad},
        {"a signature file that holds none", image, "image.iso.sig", "pas une signature\n",
         SignatureVerdict::Unreadable},
    };
    using digest::Algorithm;
    // Two single digests and one pair, as the signature's feed must work beside each of these
    // reads.
    for (const auto algorithms :
         {digest::AlgorithmSet(Algorithm::Md5), digest::AlgorithmSet(Algorithm::Sha256),
          digest::AlgorithmSet{Algorithm::Sha512, Algorithm::Blake2b512}}) {
        for (const Case& c : cases) {
            testing_support::TempFolder folder;
            const auto path = folder.Write("image.iso", c.data).u16string();
            if (c.signatureName)
                folder.Write(c.signatureName, c.signatureBytes);
            // Looked for after both files are written, and kept until Finish(), since the read
            // below passes its bytes through the feed it gives.
            auto found = digest::FileSignature::Beside(path);
            ASSERT_EQ(found.has_value(), c.verdict.has_value()) << c.label;
            const auto withFeed = digest::FileDigests(path, algorithms, nullptr,
                                                      digest::ReadThread::Ahead,
                                                      found ? found->Feed() : nullptr);
            // The second read has no feed. Both read the same file, so this holds for the altered
            // image too, whose digests differ from the original's.
            EXPECT_EQ(withFeed, digest::FileDigests(path, algorithms)) << c.label;
            if (found) {
                // Asked for only after FileDigests has returned, when the whole file has gone
                // through the feed.
                EXPECT_EQ(found->Finish().verdict, *c.verdict) << c.label;
            }
        }
    }
}

} // namespace
