// A key file imported from the windows, against recording fakes: the file read on a worker, each
// key shown by its name and whole fingerprint, kept only after "Oui", a file without a key told
// why; a key file dropped on the main window offered to the trusted keys, not checked; a list
// whose key was unknown read as authentic once its key is imported.
#include "behaviour/key_import.hpp"
#include "behaviour/key_texts.hpp"
#include "digest/checksum_files.hpp"
#include "digest/openpgp_store.hpp"
#include "fake_key_views.hpp"
#include "fake_window.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"

#include <gtest/gtest.h>

namespace {

namespace pgp = digest::openpgp;
using testing_support::OwnDataFolder;

using testing_support::Fixture;

constexpr const char* kListsKey =
    "Éditeur Listes <listes@example.org>, clé 6377 4859 9187 941D 1C0D 5205 653F CB52 EA04 D915";
constexpr const char* kAliceKey =
    "Alice Martin <alice@example.org>, clé 6FB3 E0D3 B9B6 86A3 6842 F6A7 D9B7 CCFE 66E1 B5A6";

std::vector<std::string> KeptFingerprints() {
    std::vector<std::string> kept;
    for (const pgp::KeyDescription& key : pgp::KeptKeys())
        kept.push_back(key.fingerprint);
    return kept;
}

// Imports the file with the fake answering as told; whether the import finished in time.
bool Import(fake::KeyImportView& view, const std::u16string& path) {
    behaviour::KeyImport import(view);
    import.Start(path);
    return view.tasks.RunUntil([&] { return view.finished > 0; });
}

TEST(KeyFileName, TheSuffixesOfKeyFilesWhateverTheCase) {
    const struct {
        const char16_t* path;
        bool key;
    } cases[] = {
        {u"/home/u/debian-cd.asc", true}, {u"archlinux.GPG", true},  {u"cle.pgp", true},
        {u"/tmp/Editeur.Key", true},      {u"SHA256SUMS", false},     {u"image.iso.sig", false},
        {u"SHA256SUMS.sign", false},      {u".asc", false},      {u"/tmp/x.asc/liste", false},
        {u"cle.asc.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(behaviour::IsKeyFileName(c.path), c.key) << fake::U8(c.path);
}

// Each key file's keys are asked about, whole fingerprints shown, and kept only after "Oui";
// a file that holds no key, or none that can be read, is told in the error box and asks nothing.
TEST(KeyImport, AskedThenKeptOnlyAfterYes) {
    const std::string both = Fixture("lists.pgp") + Fixture("rsa2048.pgp");
    const struct {
        const char* label;
        std::string bytes;
        std::optional<bool> answer;
        std::string question; // empty: none asked
        std::vector<std::string> kept;
        std::string error; // empty: none
    } cases[] = {
        {"a binary key, Oui", Fixture("lists.pgp"), true,
         std::string("Importer une clé | Faire confiance à cette clé ?\n\n") + kListsKey +
             "\n\nComparez son empreinte avec celle que publie le site de l'éditeur : les "
             "listes signées par cette clé seront dites authentiques.",
         {"637748599187941D1C0D5205653FCB52EA04D915"}, ""},
        {"an armoured key, Non", Fixture("subkey.asc"), false,
         "Importer une clé | Faire confiance à cette clé ?\n\nDebian Test <cd@example.org>, clé "
         "5A4B AB2E D828 7EBA 9E21 4E3A 7EF1 4B41 79FC 01F8\n\nComparez son empreinte avec celle "
         "que publie le site de l'éditeur : les listes signées par cette clé seront dites "
         "authentiques.",
         {}, ""},
        {"two keys in one file, Oui", both, true,
         std::string("Importer une clé | Faire confiance à ces 2 clés ?\n\n") + kListsKey + "\n" +
             kAliceKey +
             "\n\nComparez leurs empreintes avec celles que publie le site de l'éditeur : les "
             "listes signées par ces clés seront dites authentiques.",
         {"637748599187941D1C0D5205653FCB52EA04D915", "6FB3E0D3B9B686A36842F6A7D9B7CCFE66E1B5A6"},
         ""},
        {"a checksum list", Fixture("MD5SUMS"), true, "", {},
         "empreinte | Ce fichier n'est pas une clé OpenPGP lisible."},
        {"a detached signature", Fixture("MD5SUMS.sign"), true, "", {},
         "empreinte | Ce fichier n'est pas une clé OpenPGP lisible."},
        {"an empty file", std::string(), true, "", {},
         "empreinte | Ce fichier ne contient aucune clé publique."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const OwnDataFolder data;
        fake::TempDir folder;
        const std::u16string path = folder.Write("cle.asc", c.bytes);
        fake::KeyImportView view;
        view.questions.answer = c.answer;
        ASSERT_TRUE(Import(view, path));
        EXPECT_EQ(view.finished, 1);
        if (c.question.empty())
            EXPECT_TRUE(view.questions.asked.empty());
        else
            EXPECT_EQ(view.questions.asked, std::vector<std::string>{c.question});
        EXPECT_EQ(KeptFingerprints(), c.kept);
        EXPECT_EQ(view.errors, c.error.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.error});
    }
}

// A missing file is the error of any file that cannot be opened; the dialog cancelled asks nothing.
TEST(KeyImport, MissingFileAndCancelledDialog) {
    const OwnDataFolder data;
    fake::TempDir folder;
    fake::KeyImportView missing;
    ASSERT_TRUE(Import(missing, folder.Path("absente.asc")));
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("absente.asc"), std::string::npos) << missing.errors[0];
    EXPECT_TRUE(missing.questions.asked.empty());

    fake::KeyImportView cancelled;
    behaviour::KeyImport import(cancelled);
    import.ChooseFile();
    EXPECT_EQ(cancelled.finished, 1);
    EXPECT_TRUE(cancelled.questions.asked.empty());
    EXPECT_TRUE(cancelled.errors.empty());
}

struct CountingListener : behaviour::KeptKeysListener {
    void KeptKeysChanged() override { ++told; }
    int told = 0;
};

// A list signed by an unknown key is authentic once its key is imported: the next reading
// verifies it with the new key. A key imported again says so, and every listener is told.
TEST(KeyImport, TheNextReadingTrustsTheImportedKey) {
    const OwnDataFolder data;
    fake::TempDir folder;
    const std::u16string list = folder.Write("MD5SUMS", Fixture("MD5SUMS"));
    folder.Write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
    const auto before = digest::ReadList(list, digest::kMaxListBytes);
    ASSERT_TRUE(before.signature);
    EXPECT_EQ(before.signature->verdict, pgp::SignatureVerdict::UnknownKey);

    CountingListener listener;
    fake::KeyImportView view;
    view.chosen = folder.Write("cle.key", Fixture("lists.pgp"));
    view.questions.answer = true;
    behaviour::KeyImport import(view);
    import.ChooseFile();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return view.finished > 0; }));
    EXPECT_EQ(listener.told, 1);

    const auto after = digest::ReadList(list, digest::kMaxListBytes);
    ASSERT_TRUE(after.signature);
    EXPECT_EQ(after.signature->verdict, pgp::SignatureVerdict::Valid);

    fake::KeyImportView again;
    again.questions.answer = false;
    ASSERT_TRUE(Import(again, folder.Write("cle.asc", Fixture("lists.pgp"))));
    ASSERT_EQ(again.questions.asked.size(), 1u);
    EXPECT_NE(again.questions.asked[0].find(std::string(kListsKey) + " (déjà importée)"),
              std::string::npos);
    EXPECT_EQ(listener.told, 1) << "nothing changed";
}

// An answer that comes once the import is gone changes nothing.
TEST(KeyImport, AnAnswerAfterTheImportIsGone) {
    const OwnDataFolder data;
    fake::TempDir folder;
    fake::KeyImportView view;
    auto import = std::make_unique<behaviour::KeyImport>(view);
    import->Start(folder.Write("cle.asc", Fixture("lists.pgp")));
    ASSERT_TRUE(view.tasks.RunUntil([&] { return bool(view.questions.open); }));
    import.reset();
    view.questions.open(true);
    EXPECT_TRUE(KeptFingerprints().empty());
    EXPECT_EQ(view.finished, 0);
}

// A key file dropped on the main window is offered to the trusted keys, in either mode; it is
// not taken as a file to check, and the window stays as it was.
TEST(KeyFileDrop, OfferedToTheTrustedKeysNotChecked) {
    for (const bool compute : {false, true}) {
        SCOPED_TRACE(compute ? "compute mode" : "verify mode");
        fake::TempDir folder;
        const std::u16string key = folder.Write("Editeur.ASC", Fixture("lists.pgp"));
        fake::Window window;
        if (compute)
            window.Select(behaviour::Control::RB_Calc);
        const auto log = window.controls.log.size();
        EXPECT_TRUE(window.core.AcceptsDrop({key}));
        window.core.FilesDropped({key});
        EXPECT_EQ(window.services.keyFiles, std::vector<std::u16string>{key});
        EXPECT_FALSE(window.core.LookingUp());
        EXPECT_EQ(window.controls.log.size(), log) << "no control changed";
        EXPECT_TRUE(window.services.errors.empty());
        // Among other files, it is one of those a list is made of.
        if (compute) {
            const std::u16string other = folder.Write("autre.txt", "abc");
            window.core.FilesDropped({key, other});
            EXPECT_EQ(window.services.creations.size(), 1u);
            EXPECT_EQ(window.services.keyFiles.size(), 1u);
        }
    }
}

} // namespace
