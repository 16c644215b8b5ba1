// The trusted keys' window against a recording fake of its view: the kept keys listed by name
// and whole fingerprint, the selected one removed only after "Oui", the list read again
// whatever window changed the store, the system's keyrings named in one line.
#include "behaviour/key_import.hpp"
#include "behaviour/trusted_keys_window.hpp"
#include "digest/openpgp_store.hpp"
#include "fake_key_views.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"

#include <gtest/gtest.h>

namespace {

namespace pgp = digest::openpgp;

// Keeps the keys of a fixture file, as an import does.
void Keep(const char* fixture) {
    const auto reading =
        pgp::ReadKeyFile((testing_support::kOpenPgpFixtures / fixture).u16string());
    for (const pgp::KeyDescription& key : reading.keys)
        pgp::KeepKey(key);
}

// Kept keys are sorted by fingerprint: Éditeur Listes (6377…) before Alice Martin (6FB3…).
constexpr const char* kListsRow =
    "Éditeur Listes <listes@example.org>, clé 6377 4859 9187 941D 1C0D 5205 653F CB52 EA04 D915";
constexpr const char* kAliceRow =
    "Alice Martin <alice@example.org>, clé 6FB3 E0D3 B9B6 86A3 6842 F6A7 D9B7 CCFE 66E1 B5A6";

// Opens the window and waits for its keys.
bool Open(behaviour::TrustedKeysWindow& window, fake::TrustedKeysView& view) {
    window.Open();
    return view.tasks.RunUntil([&] { return !window.busy(); });
}

TEST(TrustedKeysWindow, NoKeyKeptAndTheSystemsKeyrings) {
    const testing_support::OwnDataFolder data;
    fake::TrustedKeysView view;
    behaviour::TrustedKeysWindow window(view);
    ASSERT_TRUE(Open(window, view));
    EXPECT_EQ(view.caption, "Aucune clé importée");
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.removeEnabled);
#ifdef _WIN32
    EXPECT_EQ(view.keyrings, "") << "Windows has no keyring of its own";
#else
    EXPECT_EQ(view.keyrings, "Les clés des paquets debian-keyring et archlinux-keyring sont "
                             "aussi de confiance, s'ils sont installés.");
#endif
    window.ImportKeyClick();
    EXPECT_EQ(view.imports, 1);
    window.EscapePress();
    EXPECT_TRUE(view.closed);
    EXPECT_TRUE(view.errors.empty());
}

// "Non" keeps the key, "Oui" removes it; the list is read again and the button waits for the
// next selection.
TEST(TrustedKeysWindow, TheSelectedKeyRemovedAfterYes) {
    const testing_support::OwnDataFolder data;
    Keep("rsa2048.pgp");
    Keep("lists.pgp");
    fake::TrustedKeysView view;
    behaviour::TrustedKeysWindow window(view);
    ASSERT_TRUE(Open(window, view));
    EXPECT_EQ(view.caption, "Clés importées :");
    EXPECT_EQ(view.rows, (std::vector<std::string>{kListsRow, kAliceRow}));
    EXPECT_FALSE(view.removeEnabled) << "nothing selected";
    window.RemoveKeyClick();
    EXPECT_TRUE(view.questions.asked.empty());

    view.selected = 1;
    window.SelectionChanged();
    EXPECT_TRUE(view.removeEnabled);
    view.questions.answer = false;
    window.RemoveKeyClick();
    const std::string question = std::string("Retirer une clé | Ne plus faire confiance à cette "
                                             "clé ?\n\n") +
                                 kAliceRow +
                                 "\n\nLes listes qu'elle signe ne seront plus dites authentiques.";
    EXPECT_EQ(view.questions.asked, std::vector<std::string>{question});
    EXPECT_EQ(pgp::KeptKeys().size(), 2u);

    view.questions.answer = true;
    window.RemoveKeyClick();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return view.rows.size() == 1 && !window.busy(); }));
    EXPECT_EQ(view.rows, std::vector<std::string>{kListsRow});
    EXPECT_EQ(view.selected, std::nullopt);
    EXPECT_FALSE(view.removeEnabled);
    ASSERT_EQ(pgp::KeptKeys().size(), 1u);
    EXPECT_EQ(pgp::KeptKeys()[0].fingerprint, "637748599187941D1C0D5205653FCB52EA04D915");
    EXPECT_TRUE(view.errors.empty());
}

// A key imported from another window shows here too, the selection staying on its key; a key
// removed from another window goes from here, and its row's selection with it.
TEST(TrustedKeysWindow, ReadAgainWhenAnotherWindowChangesTheStore) {
    const testing_support::OwnDataFolder data;
    Keep("rsa2048.pgp");
    fake::TrustedKeysView view;
    behaviour::TrustedKeysWindow window(view);
    ASSERT_TRUE(Open(window, view));
    view.selected = 0;
    window.SelectionChanged();

    Keep("lists.pgp");
    behaviour::TellKeptKeysChanged();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return view.rows.size() == 2; }));
    EXPECT_EQ(view.rows, (std::vector<std::string>{kListsRow, kAliceRow}));
    EXPECT_EQ(view.selected, std::optional<std::size_t>(1)) << "still on Alice's key";
    EXPECT_TRUE(view.removeEnabled);

    pgp::RemoveKey("6FB3E0D3B9B686A36842F6A7D9B7CCFE66E1B5A6");
    behaviour::TellKeptKeysChanged();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return view.rows.size() == 1; }));
    EXPECT_EQ(view.selected, std::nullopt);
    EXPECT_FALSE(view.removeEnabled);
}

// An answer that comes once the window is gone removes nothing.
TEST(TrustedKeysWindow, AnAnswerAfterTheWindowIsGone) {
    const testing_support::OwnDataFolder data;
    Keep("lists.pgp");
    fake::TrustedKeysView view;
    auto window = std::make_unique<behaviour::TrustedKeysWindow>(view);
    ASSERT_TRUE(Open(*window, view));
    view.selected = 0;
    window->RemoveKeyClick();
    ASSERT_TRUE(view.questions.open);
    window.reset();
    view.questions.open(true);
    EXPECT_EQ(pgp::KeptKeys().size(), 1u);
}

} // namespace
