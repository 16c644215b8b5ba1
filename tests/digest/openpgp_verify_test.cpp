// Signatures made by gpg (tests/digest/openpgp_fixtures/make.sh) verified against trusted keys,
// with gpgv and sqv as oracles where the system has them.
#include "digest/openpgp_armour.hpp"
#include "digest/openpgp_key.hpp"
#include "digest/openpgp_signature_files.hpp"
#include "digest/openpgp_store.hpp"
#include "digest/openpgp_verify.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace digest::openpgp;
namespace fs = std::filesystem;
using Verdict = SignatureVerdict;

// The path comes from a macro that must be defined when the tests are compiled; every fixture
// below is read from this folder.
const fs::path kFixtures = EMPREINTE_OPENPGP_FIXTURES;

// Binary mode keeps CR LF and signature octets as they are on disk. A file that cannot be opened
// gives an empty string and no error, which Fixture turns into an exception.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Throws for a missing file and for an empty one alike, so a test never goes on with no bytes.
// Callers may therefore index into the result or divide it into pieces without checking for
// emptiness first.
std::string Fixture(const std::string& name) {
    const std::string bytes = Read(kFixtures / name);
    if (bytes.empty())
        throw std::runtime_error("missing fixture " + name);
    return bytes;
}

// The .fpr file may end in LF or CR LF; both are stripped, since the text is compared whole with
// the fingerprint in an outcome.
std::string FingerprintOf(const std::string& key) {
    std::string text = Fixture(key + ".fpr");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Every test key but the stranger's, as the user's own keys.
const std::vector<std::string> kTrustedKeys = {"rsa2048", "rsa4096", "ed25519", "p256", "p384",
                                               "dsa",     "subkey",  "expired", "revoked"};

// Built on the first call and shared by the tests after that, hence const. A test that needs
// altered keys reads its own blocks and fills a Keyring of its own. If a fixture is missing, the
// exception leaves the static unset and the next call tries again.
const Keyring& TestKeys() {
    static const Keyring keyring = [] {
        Keyring keys;
        for (const auto& name : kTrustedKeys)
            keys.Add(ReadKeys(Fixture(name + ".pgp"), false), "");
        return keys;
    }();
    return keyring;
}

// Changes the first occurrence only. It throws when there is none, because a case whose alteration
// did nothing would otherwise test the untouched text under a misleading label.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("no \"" + from + "\" to replace");
    return text.replace(at, from.size(), to);
}

// Expects LF line ends: "a\nb" becomes "a\r\nb", while a text that already has CR LF would end up
// with two CRs.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

#ifndef _WIN32
// The oracles: gpgv's status (GOODSIG, BADSIG, EXPKEYSIG, ...; "" when it names none) and
// whether sqv accepts, both with the same trusted keys.
class Oracles {
  public:
    // Binary key blocks written one after another make a keyring that both tools read. The list is
    // the one TestKeys uses, so a key unknown to us is unknown to them too. The stream closes at
    // the end of the constructor, which puts the bytes on disk before any tool runs.
    Oracles() {
        std::ofstream keyring(folder_.path() / "trusted.gpg", std::ios::binary);
        for (const auto& name : kTrustedKeys)
            keyring << Fixture(name + ".pgp");
    }
    // The shell's "command -v" exits with 0 only when it finds the tool. Tests ask this first and
    // leave out the comparison when the tool is absent.
    static bool Have(const char* tool) {
        return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Rewrites data.sig and data on each call, so one object can serve many cases in turn but not
    // at once. The temporary folder as home keeps the user's own gpg settings out, and
    // "--status-fd 1" sends the status lines to the output that Run collects.
    std::string Gpgv(const std::string& signature, const std::string& data) {
        const auto sig = folder_.Write("data.sig", signature);
        const auto file = folder_.Write("data", data);
        const std::string output = Run("gpgv --homedir " + Quoted(folder_.path()) + " --keyring " +
                                       Quoted(folder_.path() / "trusted.gpg") +
                                       " --status-fd 1 " + Quoted(sig) + " " + Quoted(file) +
                                       " 2>/dev/null");
        // The prefix and the space after the word make this a whole-word match on a status line.
        // When several statuses appear, the order of this list decides, not their order in the
        // output.
        for (const char* status : {"GOODSIG", "BADSIG", "EXPKEYSIG", "EXPSIG", "REVKEYSIG",
                                   "NO_PUBKEY"})
            if (output.find(std::string("[GNUPG:] ") + status + " ") != std::string::npos)
                return status;
        return "";
    }
    // A clear-signed message: gpgv's status alone (sqv reads detached signatures only).
    std::string GpgvClearSigned(const std::string& message) {
        const auto file = folder_.Write("message.asc", message);
        const std::string output = Run("gpgv --homedir " + Quoted(folder_.path()) + " --keyring " +
                                       Quoted(folder_.path() / "trusted.gpg") +
                                       " --status-fd 1 " + Quoted(file) + " 2>/dev/null");
        // Any other status gives "", which the callers count as not accepted, just like BADSIG.
        for (const char* status : {"GOODSIG", "BADSIG"})
            if (output.find(std::string("[GNUPG:] ") + status + " ") != std::string::npos)
                return status;
        return "";
    }
    // Only the exit status is used, so this tells acceptance from refusal but not the reason for a
    // refusal.
    bool SqvAccepts(const std::string& signature, const std::string& data) {
        const auto sig = folder_.Write("data.sig", signature);
        const auto file = folder_.Write("data", data);
        return std::system(("sqv --keyring " + Quoted(folder_.path() / "trusted.gpg") + " " +
                            Quoted(sig) + " " + Quoted(file) + " >/dev/null 2>&1")
                               .c_str()) == 0;
    }

  private:
    // Single quotes keep spaces and other special characters from the shell; the path itself must
    // not contain a single quote.
    static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }
    // Returns what the command wrote to standard output. The exit status is dropped, since gpgv
    // also fails for a bad signature and its status lines say more. If the pipe cannot be opened
    // the output is empty, which reads as no status.
    static std::string Run(const std::string& command) {
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return output;
        char buffer[4096];
        std::size_t got;
        // A read may return less than a full buffer, so only the bytes received are appended; 0
        // means the end of the output.
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
        return output;
    }
    // Holds the keyring for the life of the object, and the signature and data of the latest call.
    testing_support::TempFolder folder_;
};

// gpgv's status as one of our verdicts: GOODSIG of a SHA-1 signature is only weak here.
Verdict FromGpgv(const std::string& status, int hashAlgorithm) {
    // GOODSIG does not tell which hash was used, so the caller passes the algorithm from our own
    // outcome.
    if (status == "GOODSIG")
        return hashAlgorithm == kSha1 ? Verdict::WeakHash : Verdict::Valid;
    if (status == "BADSIG")
        return Verdict::Bad;
    if (status == "EXPKEYSIG")
        return Verdict::ExpiredKey;
    if (status == "EXPSIG")
        return Verdict::ExpiredSignature;
    if (status == "REVKEYSIG")
        return Verdict::Revoked;
    if (status == "NO_PUBKEY")
        return Verdict::UnknownKey;
    // With no known status, the oracle agrees only with a verdict of Unreadable. Any other verdict
    // then fails the comparison.
    return Verdict::Unreadable;
}
#endif

struct DetachedCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    const char* signature;
    const char* data;
    Verdict verdict;
    const char* signer; // the key whose fingerprint the outcome names; "" for none
    // The whole user ID, "Name <email>", which the test splits before comparing. It is not looked
    // at when the verdict is UnknownKey.
    const char* userId;
};

// The distributions' framings, each kind of key and hash, and each way a key or signature
// ends, all on the data as signed.
const DetachedCase kDetachedCases[] = {
    {"DebianSignBySubkey", "SHA256SUMS.sign", "SHA256SUMS", Verdict::Valid, "subkey",
     "Debian Test <cd@example.org>"},
    {"UbuntuGpgRsa4096", "SHA256SUMS.gpg", "SHA256SUMS", Verdict::Valid, "rsa4096",
     "Bob Durand <bob@example.org>"},
    {"MintTextSignature", "sha256sum.txt.gpg", "sha256sum.txt", Verdict::Valid, "rsa2048",
     "Alice Martin <alice@example.org>"},
    {"ArchEd25519", "image.iso.sig", "image.iso", Verdict::Valid, "ed25519",
     "Arch Test <arch@example.org>"},
    {"EcdsaP384Sha384", "SHA256SUMS.p384.sig", "SHA256SUMS", Verdict::Valid, "p384",
     "Pierre Quatre <p384@example.org>"},
    {"Dsa2048", "SHA256SUMS.dsa.sig", "SHA256SUMS", Verdict::Valid, "dsa",
     "Denise Sa <dsa@example.org>"},
    {"Sha224", "SHA256SUMS.sha224.sig", "SHA256SUMS", Verdict::Valid, "rsa2048",
     "Alice Martin <alice@example.org>"},
    {"Sha1IsWeak", "SHA256SUMS.sha1.sig", "SHA256SUMS", Verdict::WeakHash, "rsa2048",
     "Alice Martin <alice@example.org>"},
    {"SignatureExpired", "SHA256SUMS.expiredsig.sig", "SHA256SUMS", Verdict::ExpiredSignature,
     "rsa2048", "Alice Martin <alice@example.org>"},
    {"KeyExpiredBeforeSigning", "SHA256SUMS.expiredkey.sig", "SHA256SUMS", Verdict::ExpiredKey,
     "expired", "Expired Key <expired@example.org>"},
    {"KeyRevoked", "SHA256SUMS.revoked.sig", "SHA256SUMS", Verdict::Revoked, "revoked",
     "Revoked Key <revoked@example.org>"},
    {"UnknownKey", "SHA256SUMS.stranger.sig", "SHA256SUMS", Verdict::UnknownKey, "stranger", ""},
    {"OtherListBad", "SHA256SUMS.sign", "CHECKSUM", Verdict::Bad, "subkey",
     "Debian Test <cd@example.org>"},
};

class Detached : public testing::TestWithParam<DetachedCase> {};

// The outcome is compared with the table first, then gpgv and sqv are compared with the outcome. A
// wrong expectation in the table thus shows up apart from a disagreement with the tools.
TEST_P(Detached, VerdictSignerAndOracles) {
    const DetachedCase& c = GetParam();
    const std::string signature = Fixture(c.signature);
    const std::string data = Fixture(c.data);
    const SignatureOutcome outcome = VerifyDetached(signature, data, TestKeys(), Now());
    EXPECT_EQ(outcome.verdict, c.verdict);
    // Checked for UnknownKey too: the fingerprint must be reported even when the keyring does not
    // hold the key.
    EXPECT_EQ(outcome.fingerprint, FingerprintOf(c.signer));
    // Name and email come from a key in the keyring, so there is nothing to compare when the
    // signer is unknown.
    if (c.verdict != Verdict::UnknownKey) {
        std::string name, email;
        SplitUserId(c.userId, name, email);
        EXPECT_EQ(outcome.name, name);
        EXPECT_EQ(outcome.email, email);
        EXPECT_EQ(outcome.signedAt, 1794225600); // 9 November 2026, 12:00 UTC
        EXPECT_EQ(outcome.package, "");
    }
#ifndef _WIN32
    Oracles oracles;
    if (Oracles::Have("gpgv")) {
        EXPECT_EQ(FromGpgv(oracles.Gpgv(signature, data), outcome.hashAlgorithm), outcome.verdict);
    }
    // sqv refuses SHA-1, and every key that is not live.
    if (Oracles::Have("sqv")) {
        EXPECT_EQ(oracles.SqvAccepts(signature, data), outcome.verdict == Verdict::Valid);
    }
#endif
}

// The last argument names each instance after its case, so a failure reads
// Openpgp/Detached.VerdictSignerAndOracles/Sha1IsWeak and not a bare index.
INSTANTIATE_TEST_SUITE_P(Openpgp, Detached, testing::ValuesIn(kDetachedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list altered after its signature: a byte changed, line ends converted, blanks added.
TEST(OpenpgpDetached, AlteredListsFail) {
    const std::string list = Fixture("SHA256SUMS");
    struct Row {
        const char* what;
        std::string signature;
        std::string data;
        Verdict verdict;
        // The expected lineEndsLikelyChanged. It is true only where converted line ends explain a
        // Bad verdict; the text signature over the same converted list verifies, so it has nothing
        // to explain.
        bool lineEnds;
    };
    std::string oneByte = list;
    // Flips the lowest bit of the eleventh byte: the size stays the same and exactly one byte
    // differs.
    oneByte[10] ^= 1;
    const std::vector<Row> rows = {
        {"one byte", Fixture("SHA256SUMS.sign"), oneByte, Verdict::Bad, false},
        {"appended line", Fixture("SHA256SUMS.gpg"), list + "0000  evil.iso\n", Verdict::Bad, false},
        {"CR LF, binary signature", Fixture("SHA256SUMS.sign"), WithCrLf(list), Verdict::Bad, true},
        // A text signature covers lines, whatever their ends.
        {"CR LF, text signature", Fixture("sha256sum.txt.gpg"), WithCrLf(list), Verdict::Valid,
         false},
        {"trailing blank", Fixture("SHA256SUMS.gpg"),
         Replaced(list, "tiret.iso", "tiret.iso "), Verdict::Bad, false},
        {"empty data", Fixture("image.iso.sig"), "", Verdict::Bad, false},
    };
#ifndef _WIN32
    // One keyring and one lookup of the tool serve all the rows; only the signature and data files
    // are rewritten for each.
    Oracles oracles;
    const bool haveGpgv = Oracles::Have("gpgv");
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto outcome = VerifyDetached(row.signature, row.data, TestKeys(), Now());
        EXPECT_EQ(outcome.verdict, row.verdict);
        EXPECT_EQ(outcome.lineEndsLikelyChanged, row.lineEnds);
#ifndef _WIN32
        if (haveGpgv) {
            EXPECT_EQ(FromGpgv(oracles.Gpgv(row.signature, row.data), outcome.hashAlgorithm),
                      outcome.verdict);
        }
#endif
    }
}

// The image's bytes fed as its check reads them, in chunks of any size.
TEST(OpenpgpDetached, StreamedInChunksOfAnySize) {
    const std::string image = Fixture("image.iso");
    // The sizes run from a single byte to the whole image at once. The last one cannot be 0, which
    // would stop the loop below from advancing, because Fixture refuses an empty file.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                    std::size_t{65536}, image.size()}) {
        SCOPED_TRACE(chunk);
        // A verifier gathers one stream from construction to Finish, so each chunk size gets a new
        // one. The signature goes in before the first byte of data.
        SignatureVerifier verifier(Fixture("image.iso.sig"), TestKeys());
        // substr shortens the last piece by itself: 10 bytes in chunks of 7 go in as 7 and then 3.
        for (std::size_t at = 0; at < image.size(); at += chunk)
            verifier.Update(std::string_view(image).substr(at, chunk));
        EXPECT_EQ(verifier.Finish(Now()).verdict, Verdict::Valid);
    }
    // A text signature across chunks that split CR from LF.
    const std::string list = WithCrLf(Fixture("sha256sum.txt"));
    // Fed one byte at a time, each CR arrives in a different call from its LF, so the verifier has
    // to remember it between calls to treat the pair as one line end.
    SignatureVerifier verifier(Fixture("sha256sum.txt.gpg"), TestKeys());
    // The view points at the loop variable, which lasts for one turn only, so Update has to be
    // done with the byte when it returns.
    for (const char c : list)
        verifier.Update(std::string_view(&c, 1));
    EXPECT_EQ(verifier.Finish(Now()).verdict, Verdict::Valid);
}

// Offsets count from the start of the body: in a version 4 signature, 0 is the version, 1 the
// signature type and 3 the hash algorithm. SetSignatureOctet(signature, 3, 1) writes index 5. The
// string is taken by value, so the caller's copy stays intact for the next row.
std::string SetSignatureOctet(std::string signature, std::size_t offset, char value) {
    // image.iso.sig: an old-format header of two octets, then the body.
    signature[2 + offset] = value;
    return signature;
}

// Signatures this reader refuses, and files that hold none, without verifying anything.
TEST(OpenpgpDetached, RefusedAndUnreadable) {
    const std::string image = Fixture("image.iso");
    const std::string signature = Fixture("image.iso.sig");
    // Guards the fixed 2 in SetSignatureOctet. 0x88 is 0x80 for a packet, tag 2 (signature)
    // shifted left by two, and length type 0. With a longer length field the rows below would
    // alter the wrong octets.
    ASSERT_EQ(static_cast<unsigned char>(signature[0]), 0x88u); // old format, one octet of length
    struct Row {
        const char* what;
        std::string signature;
        Verdict verdict;
        // The reason that goes with a verdict of Unsupported: Hash for MD5, Format for versions 5
        // and 6. With the other verdicts it must stay None.
        Unsupported unsupported;
    };
    std::string badCrc = Fixture("SHA256SUMS.sign");
    // Finds the last line that starts with "=", the armour's checksum; the first character of its
    // value is two places after the line break.
    const auto crcLine = badCrc.rfind("\n=");
    // Puts another base64 letter there, so the checksum still decodes and only its value is wrong.
    // Choosing B when the letter is already A makes sure something changes.
    badCrc[crcLine + 2] = badCrc[crcLine + 2] == 'A' ? 'B' : 'A';
    // The last two rows are about lengths. After the tag, 0xFF announces a four-octet length, here
    // 0x7FFFFFFF, with a single octet behind it. 0xE0 announces a partial chunk of 2^0 = 1 octet,
    // so the 100000 octets read as 50000 tiny chunks and never reach a final length.
    const std::vector<Row> rows = {
        {"MD5", SetSignatureOctet(signature, 3, 1), Verdict::Unsupported, Unsupported::Hash},
        {"version 5", SetSignatureOctet(signature, 0, 5), Verdict::Unsupported,
         Unsupported::Format},
        {"version 6", SetSignatureOctet(signature, 0, 6), Verdict::Unsupported,
         Unsupported::Format},
        {"a key signature", SetSignatureOctet(signature, 1, 0x13), Verdict::Unreadable,
         Unsupported::None},
        {"armour checksum", badCrc, Verdict::Unreadable, Unsupported::None},
        {"truncated", signature.substr(0, 60), Verdict::Unreadable, Unsupported::None},
        {"empty", "", Verdict::Unreadable, Unsupported::None},
        {"a key, not a signature", Fixture("ed25519.pgp"), Verdict::Unreadable, Unsupported::None},
        {"text", "SHA256SUMS\n", Verdict::Unreadable, Unsupported::None},
        {"length past the end", std::string("\xC2\xFF\x7F\xFF\xFF\xFF\x04", 7),
         Verdict::Unreadable, Unsupported::None},
        {"endless partial lengths", std::string("\xC2") + std::string(100000, '\xE0'),
         Verdict::Unreadable, Unsupported::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The signer of image.iso.sig is among the test keys and the image is unchanged, so a
        // refusal comes from the altered signature alone.
        const auto outcome = VerifyDetached(row.signature, image, TestKeys(), Now());
        EXPECT_EQ(outcome.verdict, row.verdict);
        EXPECT_EQ(outcome.unsupported, row.unsupported);
    }
}

// The unknown key is named by its whole fingerprint, and a signature made by a trusted key's
// signing subkey names the primary key.
TEST(OpenpgpDetached, KeysNamedByTheirPrimaryFingerprint) {
    // The stranger's key is left out of the keyring, so its fingerprint can only have come from
    // the signature itself.
    const auto unknown = VerifyDetached(Fixture("SHA256SUMS.stranger.sig"), Fixture("SHA256SUMS"),
                                        TestKeys(), Now());
    EXPECT_EQ(unknown.verdict, Verdict::UnknownKey);
    EXPECT_EQ(unknown.fingerprint, FingerprintOf("stranger"));
    EXPECT_TRUE(unknown.name.empty());

    // The same signature with its subkey stripped of the primary key's binding: no key of
    // that publisher's.
    auto blocks = ReadKeys(Fixture("subkey.pgp"), false);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].subkeys.size(), 1u);
    // Checked before the alteration, so that the failure further down can be put down to the
    // removed binding and not to a subkey that could never sign.
    EXPECT_TRUE(Evaluate(blocks[0]).subkeys[0].canSign);
    blocks[0].subkeys[0].signatures.clear();
    Keyring unbound;
    unbound.Add(std::move(blocks), "");
    // The verdict is UnknownKey and not Bad: the subkey's material is still in the block, but
    // without a binding it does not count as a key that could have made the signature.
    EXPECT_EQ(VerifyDetached(Fixture("SHA256SUMS.sign"), Fixture("SHA256SUMS"), unbound, Now())
                  .verdict,
              Verdict::UnknownKey);
}

// A signing subkey needs its own back-signature: without it, anyone could bind another's
// signing key to their own.
TEST(OpenpgpKeys, SigningSubkeyNeedsItsBackSignature) {
    auto blocks = ReadKeys(Fixture("subkey.pgp"), false);
    ASSERT_EQ(blocks.size(), 1u);
    // Here the primary key's binding stays in place and only the signature embedded in it goes,
    // unlike the test above, which drops the binding altogether. The reference must not be used
    // once the blocks are moved into the keyring.
    auto& binding = blocks[0].subkeys.at(0).signatures.at(0);
    ASSERT_FALSE(binding.embeddedSignature.empty());
    binding.embeddedSignature.clear();
    EXPECT_FALSE(Evaluate(blocks[0]).subkeys[0].canSign);
    Keyring keys;
    keys.Add(std::move(blocks), "");
    // Only Valid is ruled out; which of the other verdicts comes back is left open.
    EXPECT_NE(VerifyDetached(Fixture("SHA256SUMS.sign"), Fixture("SHA256SUMS"), keys, Now())
                  .verdict,
              Verdict::Valid);
}

struct ClearSignedCase {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. It runs inside the
    // test, so a missing fixture or a failed replacement is reported by that case and not while
    // the table is being built.
    std::string (*alter)(std::string message);
    Verdict verdict;
    bool gpgvAccepts; // gpgv as the oracle; some framings it accepts are refused here
};

// Two framing rules lie behind the cases. A signed line that begins with a dash is written with "-
// " before it, so "- - 1111" stands for "- 1111", and "-- 1111" is a dash line left unescaped.
// Blanks at the end of a line are not covered by the signature, so adding some leaves it Valid.
const ClearSignedCase kClearSignedCases[] = {
    {"AsSigned", [](std::string m) { return m; }, Verdict::Valid, true},
    {"OneByteChanged", [](std::string m) { return Replaced(m, "netinst", "netinsT"); },
     Verdict::Bad, false},
    {"CrLfLineEnds", [](std::string m) { return WithCrLf(m); }, Verdict::Valid, true},
    {"TrailingBlanksAdded", [](std::string m) { return Replaced(m, "DVD-1.iso\n", "DVD-1.iso \t\n"); },
     Verdict::Valid, true},
    {"DashEscapeMissing", [](std::string m) { return Replaced(m, "- - 1111", "-- 1111"); },
     Verdict::Tampered, false},
    {"CommentHeaderInjected",
     [](std::string m) { return Replaced(m, "Hash: SHA512\n", "Hash: SHA512\nComment: sûr\n"); },
     Verdict::Tampered, false},
    {"HashHeaderLies", [](std::string m) { return Replaced(m, "Hash: SHA512", "Hash: SHA256"); },
     Verdict::Tampered, false},
    {"TextBeforeTheMessage", [](std::string m) { return "0000  evil.iso\n" + m; },
     Verdict::Tampered, true},
    {"TextAfterTheSignature", [](std::string m) { return m + "0000  evil.iso\n"; },
     Verdict::Tampered, true},
    {"SecondSignedMessageAfter",
     [](std::string m) { return m + Fixture("CHECKSUM.asc"); }, Verdict::Tampered, true},
    {"SecondSignedMessageInside",
     [](std::string m) {
         // The second message is put in front of the escaped line, which is then written back, so
         // nothing of the first message is lost.
         return Replaced(m, "- - 1111", Fixture("CHECKSUM.asc") + "- - 1111");
     },
     Verdict::Tampered, false},
};

class ClearSignedList : public testing::TestWithParam<ClearSignedCase> {};

TEST_P(ClearSignedList, VerdictAndOnlyTheSignedText) {
    const ClearSignedCase& c = GetParam();
    const std::string message = c.alter(Fixture("SHA256SUMS.asc"));
    // Tampering may spoil the very marks that LooksClearSigned goes by, so only the other cases
    // have to be recognised.
    ASSERT_TRUE(LooksClearSigned(message) || c.verdict == Verdict::Tampered);
    const auto result = VerifyClearSigned(message, TestKeys(), Now());
    // Even a tampered message must give a result, with the verdict saying what is wrong.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome.verdict, c.verdict);
    // Entries come from the signed part alone.
    EXPECT_EQ(result->text.find("evil"), std::string::npos);
    EXPECT_EQ(result->text.find("Fedora"), std::string::npos);
    if (c.verdict == Verdict::Valid) {
        std::string expected = Fixture("SHA256SUMS");
        expected.pop_back(); // the line end before the signature is not signed
        // The returned text keeps the message's own line ends and trailing blanks, although the
        // signature ignores them, so the expected text gets the same changes. The last LF has to
        // go first: "a\nb\n" becomes "a\nb" and then "a\r\nb", with no stray CR at the end.
        if (message.find('\r') != std::string::npos)
            expected = WithCrLf(expected);
        if (message.find(" \t\n") != std::string::npos)
            expected = Replaced(expected, "DVD-1.iso\n", "DVD-1.iso \t\n");
        EXPECT_EQ(result->text, expected);
        EXPECT_EQ(result->outcome.fingerprint, FingerprintOf("rsa2048"));
        EXPECT_EQ(result->outcome.name, "Alice Martin");
    }
#ifndef _WIN32
    if (Oracles::Have("gpgv")) {
        Oracles oracles;
        // A BADSIG and no status at all both count as refused. The cases that add text outside the
        // message are accepted by gpgv and still Tampered here.
        EXPECT_EQ(oracles.GpgvClearSigned(message) == "GOODSIG", c.gpgvAccepts);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Openpgp, ClearSignedList, testing::ValuesIn(kClearSignedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fedora's framing: a clear-signed CHECKSUM whose text holds a line like an armour line.
TEST(OpenpgpClearSigned, FedoraChecksum) {
    const auto result = VerifyClearSigned(Fixture("CHECKSUM.asc"), TestKeys(), Now());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome.verdict, Verdict::Valid);
    EXPECT_EQ(result->outcome.email, "fedora@example.org");
    std::string expected = Fixture("CHECKSUM");
    expected.pop_back();
    EXPECT_EQ(result->text, expected);
    // The bare list is not a clear-signed message, so there is no result at all, as distinct from
    // a result with a failed verdict.
    EXPECT_FALSE(VerifyClearSigned(Fixture("CHECKSUM"), TestKeys(), Now()).has_value());
#ifndef _WIN32
    if (Oracles::Have("gpgv")) {
        Oracles oracles;
        EXPECT_EQ(oracles.GpgvClearSigned(Fixture("CHECKSUM.asc")), "GOODSIG");
    }
#endif
}

TEST(OpenpgpArmour, ChecksumAndDecoding) {
    // With no input, the CRC-24 is still at its starting value.
    EXPECT_EQ(Crc24(""), 0xB704CEu);
    const auto packets = Dearmour(Fixture("subkey.asc"), "PUBLIC KEY BLOCK");
    ASSERT_TRUE(packets.has_value());
    EXPECT_EQ(*packets, Fixture("subkey.pgp"));
    // The armour itself is sound; it is refused because the label asked for is not the one it
    // carries.
    EXPECT_FALSE(Dearmour(Fixture("subkey.asc"), "SIGNATURE").has_value());
    // A character outside base64, and a block that never ends.
    EXPECT_FALSE(Dearmour(Replaced(Fixture("subkey.asc"), "\n\n", "\n\n*"), "PUBLIC KEY BLOCK"));
    const std::string asc = Fixture("subkey.asc");
    // Cut just before the closing line, the block keeps all its data and still must not decode.
    EXPECT_FALSE(Dearmour(asc.substr(0, asc.find("-----END")), "PUBLIC KEY BLOCK"));
}

// The real Debian CD signing keys, as debian-keyring installs them.
TEST(OpenpgpSystemKeys, DebianCdSigningKeys) {
    // The tests rely on the order of this list: the Debian keyring is entry 0 and Arch Linux's is
    // entry 1.
    const auto& files = SystemKeyringFiles();
    if (files.empty() || !fs::exists(fs::path(files[0].path)))
        GTEST_SKIP() << "debian-keyring is not installed";
    Keyring keyring;
    AddSystemKeys(keyring, {files[0]});
    for (const char* fingerprint : {"DF9B9C49EAA9298432589D76DA87E80D6294BE9B",
                                    "10460DAD76165AD81FBC0CE9988021A964E6EA7D"}) {
        SCOPED_TRACE(fingerprint);
        const Keyring::Entry* found = nullptr;
        for (const auto& entry : keyring.entries())
            if (HexFingerprint(entry.block.primary.fingerprint) == fingerprint)
                found = &entry;
        // Must be fatal, since the lines after it follow the pointer. It points into the keyring's
        // own entries, so the keyring must not change while it is in use.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->package, "debian-keyring");
        const EvaluatedKey key = Evaluate(found->block);
        EXPECT_TRUE(key.primary.bound);
        EXPECT_EQ(key.name, "Debian CD signing key");
        EXPECT_EQ(key.email, "debian-cd@lists.debian.org");
    }
}

// Arch Linux's keyring, armoured, less the keys it lists as revoked.
TEST(OpenpgpSystemKeys, ArchLinuxKeys) {
    const auto& files = SystemKeyringFiles();
    if (files.size() < 2 || !fs::exists(fs::path(files[1].path)))
        GTEST_SKIP() << "archlinux-keyring is not installed";
    Keyring keyring;
    AddSystemKeys(keyring, {files[1]});
    // Without this, an empty keyring would pass the loop below with nothing checked.
    ASSERT_GT(keyring.size(), 10u);
    const std::string revoked = Read(fs::path(files[1].revokedList));
    std::size_t eddsa = 0;
    for (const auto& entry : keyring.entries()) {
        EXPECT_EQ(entry.package, "archlinux-keyring");
        EXPECT_EQ(revoked.find(HexFingerprint(entry.block.primary.fingerprint)), std::string::npos);
        // The counter goes up for EdDSA keys only, since && skips it for the rest. It counts all
        // of them, but the value before the increment is 0, 1 and 2 for the first three, and only
        // those are evaluated.
        if (entry.block.primary.material.algorithm == kEddsaLegacy && eddsa++ < 3) {
            EXPECT_TRUE(Evaluate(entry.block).primary.bound);
        }
    }
    // Makes sure that at least one EdDSA key was evaluated above.
    EXPECT_GT(eddsa, 0u);
}

// The user's own keys: read and shown before they are kept, kept, listed, trusted, removed.
TEST(OpenpgpStore, ImportListTrustRemove) {
    testing_support::TempFolder data;
#ifdef _WIN32
    const std::wstring variable = L"APPDATA";
    _wputenv_s(variable.c_str(), data.path().wstring().c_str());
#else
    // Points the key store at the temporary folder, so that keeping and removing keys does not
    // touch the user's own. It has to come before the first call that uses the store.
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
#endif
    EXPECT_EQ(fs::path(DataFolder()), data.path() / "empreinte");
    const auto reading = ReadKeyFile((kFixtures / "subkey.asc").u16string());
    ASSERT_EQ(reading.problem, KeyFileProblem::None);
    ASSERT_EQ(reading.keys.size(), 1u);
    EXPECT_EQ(reading.keys[0].fingerprint, FingerprintOf("subkey"));
    EXPECT_EQ(reading.keys[0].name, "Debian Test");
    EXPECT_EQ(reading.keys[0].email, "cd@example.org");
    EXPECT_TRUE(KeptKeys().empty()); // read, not yet kept

    // Shows that the signer is not trusted beforehand, so the Valid further down can only come
    // from the key kept in between.
    const auto before = VerifyDetached(Fixture("SHA256SUMS.sign"), Fixture("SHA256SUMS"),
                                       TrustedKeys(), Now());
    EXPECT_EQ(before.verdict, Verdict::UnknownKey);

    KeepKey(reading.keys[0]);
    const auto kept = KeptKeys();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].fingerprint, FingerprintOf("subkey"));
    // TrustedKeys is called again on purpose: the key just kept has to show in the next keyring
    // without a restart.
    const auto after = VerifyDetached(Fixture("SHA256SUMS.sign"), Fixture("SHA256SUMS"),
                                      TrustedKeys(), Now());
    EXPECT_EQ(after.verdict, Verdict::Valid);
    EXPECT_EQ(after.package, "");

    EXPECT_TRUE(RemoveKey(FingerprintOf("subkey")));
    // The second removal finds nothing left to remove and says so by returning false.
    EXPECT_FALSE(RemoveKey(FingerprintOf("subkey")));
    EXPECT_TRUE(KeptKeys().empty());
    EXPECT_EQ(VerifyDetached(Fixture("SHA256SUMS.sign"), Fixture("SHA256SUMS"), TrustedKeys(),
                             Now())
                  .verdict,
              Verdict::UnknownKey);
#ifdef _WIN32
    _wputenv_s(variable.c_str(), L"");
#else
    // The variable belongs to the whole process, so it is cleared before other tests can see a
    // folder meant for this one.
    unsetenv("XDG_DATA_HOME");
#endif
}

TEST(OpenpgpStore, KeyFilesThatHoldNoUsableKey) {
    std::string notArmour = Fixture("subkey.asc");
    // The blank line ends the armour's headers, so the "!" becomes the first character of the
    // data, where base64 does not allow it. The label is still that of a key.
    notArmour = Replaced(notArmour, "\n\n", "\n\n!");
    struct Row {
        const char* what;
        std::string bytes;
        KeyFileProblem problem;
    };
    // A signature reads well but holds no key, hence NoKey, while plain text cannot be read as
    // packets at all. The last row is a public key packet of 5 octets whose first octet is version
    // 5; its size is given as 7 because a C string would end at the first zero.
    const std::vector<Row> rows = {
        {"a signature", Fixture("image.iso.sig"), KeyFileProblem::NoKey},
        {"broken armour", notArmour, KeyFileProblem::Unreadable},
        {"text", "Bonjour\n", KeyFileProblem::Unreadable},
        {"a version 5 key", std::string("\xC6\x05\x05\x00\x00\x00\x00", 7),
         KeyFileProblem::Unsupported},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReadKeyBytes(row.bytes).problem, row.problem);
    }
}

} // namespace

namespace {

TEST(OpenpgpSignatureFiles, TheSignedFileIsTheNameWithoutTheSuffix) {
    using digest::openpgp::SignedFileOf;
    EXPECT_EQ(SignedFileOf(u"/m/SHA256SUMS.sign"), u"/m/SHA256SUMS");
    EXPECT_EQ(SignedFileOf(u"/m/SHA256SUMS.gpg"), u"/m/SHA256SUMS");
    EXPECT_EQ(SignedFileOf(u"/m/archlinux.iso.sig"), u"/m/archlinux.iso");
    EXPECT_EQ(SignedFileOf(u"/m/tails.img.asc"), u"/m/tails.img");
    // Without its suffix this name would be empty, so there is no signed file to point to.
    EXPECT_EQ(SignedFileOf(u"/m/.sig"), std::nullopt);
    EXPECT_EQ(SignedFileOf(u"/m/SHA256SUMS"), std::nullopt);
    // The suffix is matched with its case, so ".SIG" is not recognised.
    EXPECT_EQ(SignedFileOf(u"/m/image.SIG"), std::nullopt);

    testing_support::TempFolder folder;
    folder.Write("SHA256SUMS", "x");
    const auto list = (folder.path() / "SHA256SUMS").u16string();
    // The list exists but has no signature next to it yet, so nothing is found.
    EXPECT_EQ(digest::openpgp::SignatureBeside(list), std::nullopt);
    folder.Write("SHA256SUMS.asc", "x");
    folder.Write("SHA256SUMS.gpg", "x");
    // With both files present, .gpg is preferred to .asc, and the full path comes back. Their
    // content is just "x", so the choice rests on the names and not on a readable signature.
    EXPECT_EQ(digest::openpgp::SignatureBeside(list), list + u".gpg");
}

} // namespace
