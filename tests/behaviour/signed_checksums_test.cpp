// The main window and signatures: the checksum read in a signed list beside the file says who
// signed the list, a check against a list whose signature shows it altered says so, and the
// file's own signature beside it is verified by the check.
#include "behaviour/main_window.hpp"
#include "fake_window.hpp"
#include "support/kept_key.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using behaviour::Control;
using fake::U8;

namespace {

const std::filesystem::path kFixtures = testing_support::kOpenPgpFixtures;
using testing_support::Fixture;

const std::string kValidList =
    "Signature valide : Éditeur Listes <listes@example.org>, clé 6377 4859 9187 941D 1C0D 5205 "
    "653F CB52 EA04 D915 (clé importée), signée le 9 novembre 2026";
const std::string kMatch = "L'empreinte du fichier a.txt, correspond bien au CheckSum entré.";

// The file chosen with the dialog, and what is read beside it, until it is over.
bool Choose(fake::Window& w, const std::u16string& path) {
    w.services.chosen = path;
    w.core.B_OpenFileClick();
    return w.services.RunPostedUntil([&w] { return !w.core.LookingUp(); });
}

// MD5SUMS signed beside a.txt: the line that says where the checksum was read says who signed
// the list; the verdict of a check against an altered list (its entry for a.txt intact) says the
// list is not authentic. A checksum the user typed owes nothing to the list.
TEST(SignedChecksums, ListBesideTheFile) {
    testing_support::KeptKey key(kFixtures / "lists.pgp");
    std::string altered = Fixture("MD5SUMS");
    altered.replace(altered.find("0000000000000000"), 16, "0000000000000001");
    const std::string unauthentic =
        "Attention : ce checksum vient d'une liste non authentique, dont la signature est "
        "INVALIDE.";
    struct Case {
        const char* label;
        std::string list;
        std::string found;   // L_Result once the file is chosen
        std::string verdict; // L_Result after the check
    };
    const Case cases[] = {
        {"signed", Fixture("MD5SUMS"), "Checksum lu dans MD5SUMS\n" + kValidList, kMatch},
        {"altered after it was signed", altered,
         "Checksum lu dans MD5SUMS\nSignature INVALIDE : la liste a été modifiée depuis sa "
         "signature",
         kMatch + "\n" + unauthentic},
    };
    for (const Case& c : cases) {
        fake::TempDir dir;
        const std::u16string file = dir.Write("a.txt", "abc");
        dir.Write("MD5SUMS", c.list);
        dir.Write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
        fake::Window w;
        ASSERT_TRUE(Choose(w, file)) << c.label;
        EXPECT_EQ(w.Text(Control::E_Checksum), fake::kAbcMd5) << c.label;
        EXPECT_EQ(w.Text(Control::L_Result), c.found) << c.label;
        ASSERT_TRUE(w.Check()) << c.label;
        EXPECT_EQ(w.Text(Control::L_Result), c.verdict) << c.label;
        EXPECT_TRUE(w.controls.Visible(Control::I_Match)) << c.label;

        // The checksum typed (in capitals: other text, the same digest) is the user's own.
        w.Type(Control::E_Checksum, "900150983CD24FB0D6963F7D28E17F72");
        ASSERT_TRUE(w.Check()) << c.label;
        EXPECT_EQ(w.Text(Control::L_Result), kMatch) << c.label;
    }
}

// The signer's key kept while the list's sentence is shown: the list is verified again, and the
// sentence says what the key shows: for the list beside the chosen file, who signed it; for a
// one-entry list named from outside (a clear-signed list cut to one entry), that it was altered.
TEST(SignedChecksums, AKeyKeptLaterVerifiesTheListAgain) {
    std::string cut = Fixture("MD5SUMS.clear");
    const auto second = cut.find("00000000000000000000000000000000  b.txt\n");
    ASSERT_NE(second, std::string::npos);
    cut.erase(second, cut.find("-----BEGIN PGP SIGNATURE") - second);
    struct Case {
        bool namedFromOutside;
        std::string after; // L_Result
    };
    const Case cases[] = {
        {false, "Checksum lu dans MD5SUMS\n" + kValidList},
        {true, "Signature INVALIDE : la liste a été modifiée depuis sa signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.namedFromOutside ? "one-entry list named from outside" : "list beside");
        testing_support::OwnDataFolder noKeysYet;
        fake::TempDir dir;
        const std::u16string file = dir.Write("a.txt", "abc");
        dir.Write("MD5SUMS", Fixture("MD5SUMS"));
        dir.Write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
        fake::Window w;
        if (c.namedFromOutside) {
            w.core.TakeOutsideFile(dir.Write("a.txt.md5", cut));
            ASSERT_TRUE(w.services.RunPostedUntil([&w] { return !w.core.LookingUp(); }));
        } else {
            ASSERT_TRUE(Choose(w, file));
        }
        const std::string before = w.Text(Control::L_Result);
        ASSERT_NE(before.find("clé inconnue"), std::string::npos) << before;

        const auto reading = digest::openpgp::ReadKeyFile((kFixtures / "lists.pgp").u16string());
        ASSERT_EQ(reading.keys.size(), 1u);
        digest::openpgp::KeepKey(reading.keys[0]);
        behaviour::TellKeptKeysChanged();
        ASSERT_TRUE(w.services.RunPostedUntil([&w] { return !w.core.LookingUp(); }));
        EXPECT_EQ(w.Text(Control::L_Result), c.after);
        EXPECT_EQ(w.Text(Control::E_Checksum), fake::kAbcMd5);
        EXPECT_TRUE(w.services.errors.empty());
    }
}

// image.iso.sig beside the file: its outcome follows the verdict, from the check's own read,
// for an MD5 checksum and for another digest; no signature, no line.
TEST(SignedChecksums, TheFileOwnSignature) {
    testing_support::KeptKey key(kFixtures / "ed25519.pgp");
    const std::string image = Fixture("image.iso");
    std::string altered = image;
    altered[100] ^= 1;
    const std::string valid = "Signature valide : ";
    const std::string bad = "Signature INVALIDE : le fichier a été modifié depuis sa signature";
    struct Case {
        const char* label;
        std::string data;
        bool signatureBeside;
        std::string line; // after the verdict; the start of a valid one's
    };
    const Case cases[] = {
        {"signed", image, true, valid},
        {"changed since it was signed", altered, true, bad},
        {"no signature", image, false, ""},
    };
    for (const bool md5 : {true, false}) {
        for (const Case& c : cases) {
            fake::TempDir dir;
            const std::u16string file = dir.Write("image.iso", c.data);
            if (c.signatureBeside)
                dir.Write("image.iso.sig", Fixture("image.iso.sig"));
            fake::Window w;
            ASSERT_TRUE(Choose(w, file)) << c.label;
            // Not the file's digest: the signature is told whatever the verdict.
            w.Type(Control::E_Checksum, md5 ? std::string(32, '0') : std::string(64, '0'));
            ASSERT_TRUE(w.Check()) << c.label;
            EXPECT_TRUE(w.controls.Visible(Control::I_NoMatch)) << c.label;
            const std::string result = w.Text(Control::L_Result);
            const auto lineStart = result.find('\n');
            ASSERT_EQ(lineStart == std::string::npos, c.line.empty()) << c.label << ": " << result;
            if (!c.line.empty()) {
                EXPECT_EQ(result.substr(lineStart + 1, c.line.size()), c.line) << c.label;
            }
        }
    }
}

} // namespace
