// The list window's rules against a recording fake of its view: the rows, the bar, the summary
// and the report of a whole check, a cancel or a close while the system holds a read, a list
// read by the check itself, a clipboard that cannot be opened, and the list's signature, verified
// again when the trusted keys change.
#include "behaviour/key_import.hpp"
#include "behaviour/list_window.hpp"
#include "digest/list_opening.hpp"
#include "digest/openpgp_store.hpp"
#include "digest/read_hook.hpp"
#include "fake_list_view.hpp"
#include "held_reads.hpp"
#include "support/openpgp_fixtures.hpp"
#include "support/own_data_folder.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using digest::EntryOutcome;
using fake::HeldReads;

// Three entries: a.txt matches, b.txt does not, c.txt names no file.
struct ThreeEntries {
    ThreeEntries() {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const std::u16string path =
                std::string(name) == "c.txt" ? folder.Path(name) : folder.Write(name, "abc");
            const char* checksum =
                std::string(name) == "b.txt" ? "00000000000000000000000000000000" : fake::kAbcMd5;
            list.entries.push_back(
                {fake::U16(name), path, fake::U16(checksum), digest::Algorithm::Md5});
        }
    }
    fake::TempDir folder;
    digest::ListToCheck list;
};

constexpr digest::ListCheckSettings kTwoCores{2, false};

// Ticks as the front-end's clock does until the condition holds; whether it did in time.
template <typename Condition>
bool TickUntil(behaviour::ListWindow& window, Condition condition,
               std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        window.Tick();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool RunUntilEnded(behaviour::ListWindow& window) {
    return TickUntil(window, [&] { return !window.checking(); });
}

std::vector<EntryOutcome> Outcomes(const behaviour::ListWindow& window) {
    std::vector<EntryOutcome> outcomes;
    for (const digest::EntryState& state : window.states())
        outcomes.push_back(state.outcome);
    return outcomes;
}

TEST(ListWindow, AWholeCheckEndsWithTheSummaryAndTheReport) {
    ThreeEntries three;
    fake::ListView view;
    behaviour::ListWindow window(view);
    window.Check(three.list, kTwoCores);
    EXPECT_TRUE(view.signatures.empty()) << "no signature, no line";
    EXPECT_TRUE(view.ticking);
    ASSERT_TRUE(RunUntilEnded(window));

    EXPECT_EQ(Outcomes(window),
              (std::vector{EntryOutcome::Match, EntryOutcome::Mismatch, EntryOutcome::Missing}));
    EXPECT_EQ(window.NameText(1), u"b.txt");
    EXPECT_EQ(window.ResultText(0), u"Correspond");
    EXPECT_EQ(window.ResultText(1), u"Ne correspond pas");
    EXPECT_EQ(window.ResultText(2), u"Absent");
    EXPECT_FALSE(view.focus); // the rows kept it
    EXPECT_EQ(view.resets, 1);
    ASSERT_FALSE(view.changes.empty());
    EXPECT_EQ(view.ends, 1);
    EXPECT_EQ(view.summary,
              u"Correspondent : 1 · Ne correspondent pas : 1 · Absents : 1 · Illisibles : 0");
    EXPECT_TRUE(view.reportOffered);
    EXPECT_EQ(view.progress.back(), 1000);
    EXPECT_EQ(view.locks, (std::vector{true, false})) << "the owner takes input again";
    EXPECT_FALSE(view.ticking);
    EXPECT_TRUE(view.readings.empty() || view.readings.back().empty());

    window.CopyReportClick();
    EXPECT_EQ(view.clipboard, u"a.txt : correspond\nb.txt : ne correspond pas\nc.txt : absent\n" +
                                  view.summary + u"\n");
    // The rows as selected, whatever the order the selection was made in.
    window.CopyRows({2, 0, 2});
    EXPECT_EQ(view.clipboard, u"a.txt : correspond\nc.txt : absent\n");
    // Once ended, Escape closes the window.
    window.EscapePress();
    EXPECT_TRUE(view.closed);
}

// "Annuler", Escape, closing the window and the window going with the program, while every
// file is held in a read: each ends at once, lets the held threads go, and frees the owner.
class CancelWhileHeld : public testing::TestWithParam<const char*> {};

TEST_P(CancelWhileHeld, EndsAtOnce) {
    const std::string how = GetParam();
    ThreeEntries three;
    three.list.entries.pop_back();
    fake::ListView view;
    auto window = std::make_unique<behaviour::ListWindow>(view);
    HeldReads held;
    window->Check(three.list, kTwoCores);
    // The files being read are named, their rows say so.
    ASSERT_TRUE(TickUntil(*window, [&] {
        return !view.readings.empty() &&
               view.readings.back().find(u"a.txt") != std::u16string::npos;
    }));
    EXPECT_EQ(window->ResultText(0), u"En cours");

    if (how == "Annuler")
        window->CancelClick();
    else if (how == "Escape")
        window->EscapePress();
    else if (how == "close")
        window->Closing();
    else
        window.reset(); // the threads held in a read are let go: nothing waits for them
    if (how != "window destroyed") {
        EXPECT_EQ(view.locks, (std::vector{true, false}));
        EXPECT_FALSE(view.ticking);
    }
    if (how == "Annuler" || how == "Escape") {
        EXPECT_FALSE(window->checking());
        EXPECT_EQ(Outcomes(*window),
                  (std::vector{EntryOutcome::Cancelled, EntryOutcome::Cancelled}));
        EXPECT_EQ(view.summary, u"Correspondent : 0 · Ne correspondent pas : 0 · Absents : 0 · "
                                u"Illisibles : 0 · Annulés : 2");
        EXPECT_TRUE(view.reportOffered);
        EXPECT_LT(view.progress.back(), 1000) << "a cancelled check says how far it went";
        EXPECT_FALSE(view.closed) << "the window stays, to show the end";
        window->EscapePress();
        EXPECT_TRUE(view.closed);
    } else {
        EXPECT_EQ(view.ends, 0);
    }
    held.Open();
}

INSTANTIATE_TEST_SUITE_P(ListWindow, CancelWhileHeld,
                         testing::Values("Annuler", "Escape", "close", "window destroyed"));

// "Annuler" answered in time by the thread that reads: the bar stays where the reading stopped.
TEST(ListWindow, ACancelledCheckSaysHowFarItWent) {
    fake::TempDir folder;
    const std::u16string big = folder.Write("big.bin", "");
    std::filesystem::resize_file(folder.Path("big.bin"), std::uintmax_t(1) << 30); // sparse
    fake::ListView view;
    behaviour::ListWindow window(view);
    HeldReads slow(false);
    window.Check({{{u"big.bin", big, fake::U16(fake::kAbcMd5), digest::Algorithm::Md5}}, std::nullopt},
                 kTwoCores);
    ASSERT_TRUE(TickUntil(window, [] { return HeldReads::count() > 2; }));
    window.CancelClick();
    EXPECT_FALSE(window.checking());
    EXPECT_EQ(Outcomes(window), std::vector{EntryOutcome::Cancelled});
    EXPECT_LT(view.progress.back(), 1000);
}

// A list read by the check itself: the window says so until its entries are known. A list with
// a line that is no list line is not checked, and the window says why, with no report. The
// focus that "Annuler" had goes to what there is to do next.
TEST(ListWindow, AListReadByTheCheck) {
    ThreeEntries three;
    for (const bool broken : {false, true}) {
        std::string text;
        for (const char* name : {"a.txt", "c.txt"})
            text += std::string(fake::kAbcMd5) + "  " + name + "\n";
        if (broken)
            text += "voir le site\n";
        fake::ListView view;
        behaviour::ListWindow window(view);
        view.focus = behaviour::ListButton::Cancel;
        window.CheckLongList(three.folder.Write("MD5SUMS", text), kTwoCores);
        ASSERT_FALSE(view.readings.empty());
        EXPECT_EQ(view.readings.front(), u"Lecture de la liste…");
        ASSERT_TRUE(RunUntilEnded(window));
        if (broken) {
            EXPECT_EQ(view.summary, u"Ce fichier commence comme une liste de checksums, mais sa "
                                    u"ligne 3 n'est pas une ligne de liste : il n'est pas vérifié "
                                    u"comme une liste.");
            EXPECT_FALSE(view.reportOffered);
            EXPECT_EQ(view.focus, behaviour::ListButton::Close);
            EXPECT_LT(view.progress.back(), 1000);
        } else {
            EXPECT_EQ(Outcomes(window), (std::vector{EntryOutcome::Match, EntryOutcome::Missing}));
            EXPECT_TRUE(view.reportOffered);
            EXPECT_EQ(view.focus, behaviour::ListButton::CopyReport);
            EXPECT_EQ(view.progress.back(), 1000);
        }
        EXPECT_TRUE(view.readings.back().empty());
    }
}

TEST(ListWindow, AClipboardThatCannotBeOpenedIsReported) {
    fake::ListView view;
    view.clipboardFails = true;
    behaviour::ListWindow window(view);
    window.Check({}, kTwoCores);
    ASSERT_TRUE(RunUntilEnded(window));
    window.CopyReportClick();
    EXPECT_EQ(view.errors,
              std::vector<std::u16string>{
                  u"empreinte | Impossible d'ouvrir le Presse-papiers : Accès refusé."});
}

} // namespace

// The list's signature: its line above the rows, the first line of the report, and a list that
// is not authentic said so at the end of the summary. Beside the line, the trusted keys, and the
// import of a key when the signer's is unknown.
TEST(ListWindow, TheSignatureLine) {
    struct Case {
        digest::openpgp::SignatureVerdict verdict;
        std::u16string line;
        behaviour::SignatureTone tone;
        bool offerImport;
    };
    const Case cases[] = {
        {digest::openpgp::SignatureVerdict::Bad,
         u"Signature INVALIDE : la liste a été modifiée depuis sa signature",
         behaviour::SignatureTone::Invalid, false},
        {digest::openpgp::SignatureVerdict::Unreadable,
         u"Signature illisible : le fichier de signature est endommagé ou n'en contient aucune",
         behaviour::SignatureTone::Unverified, false},
        {digest::openpgp::SignatureVerdict::UnknownKey,
         u"Signature non vérifiée : clé inconnue ; importez la clé de l'éditeur après avoir "
         u"comparé son empreinte avec celle de son site",
         behaviour::SignatureTone::Unverified, true},
    };
    for (const Case& c : cases) {
        ThreeEntries three;
        three.list.signature.emplace();
        three.list.signature->verdict = c.verdict;
        fake::ListView view;
        behaviour::ListWindow window(view);
        window.Check(three.list, kTwoCores);
        ASSERT_EQ(view.signatures.size(), 1u);
        EXPECT_EQ(view.signatures[0].first, c.line);
        EXPECT_EQ(view.signatures[0].second, c.tone);
        EXPECT_EQ(view.importOffered, std::vector<bool>{c.offerImport});
        window.ImportKeyClick();
        window.TrustedKeysClick();
        EXPECT_EQ(view.imports, 1);
        EXPECT_EQ(view.keysWindows, 1);
        ASSERT_TRUE(RunUntilEnded(window));
        const std::u16string summary =
            u"Correspondent : 1 · Ne correspondent pas : 1 · Absents : 1 · Illisibles : 0" +
            std::u16string(c.tone == behaviour::SignatureTone::Invalid ? u" · liste non authentique"
                                                                       : u"");
        EXPECT_EQ(view.summary, summary);
        window.CopyReportClick();
        EXPECT_EQ(view.clipboard, c.line + u"\na.txt : correspond\nb.txt : ne correspond pas\n"
                                           u"c.txt : absent\n" + summary + u"\n");
    }
}

namespace {

using testing_support::Fixture;

// MD5SUMS and its signature beside it, a.txt and c.txt matching it, b.txt not.
struct SignedList {
    SignedList(const std::string& list = Fixture("MD5SUMS")) {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            folder.Write(name, "abc");
        path = folder.Write("MD5SUMS", list);
        folder.Write("MD5SUMS.sign", Fixture("MD5SUMS.sign"));
    }
    digest::ListToCheck Read() const { return digest::UseOfOutsideFile(path).list; }
    fake::TempDir folder;
    std::u16string path;
};

void KeepListsKey() {
    const auto reading =
        digest::openpgp::ReadKeyFile((testing_support::kOpenPgpFixtures / "lists.pgp").u16string());
    digest::openpgp::KeepKey(reading.keys.at(0));
}

const std::u16string kValidLine =
    u"Signature valide : Éditeur Listes <listes@example.org>, clé 6377 4859 9187 941D 1C0D 5205 "
    u"653F CB52 EA04 D915 (clé importée), signée le 9 novembre 2026";
const std::u16string kTally =
    u"Correspondent : 2 · Ne correspondent pas : 1 · Absents : 0 · Illisibles : 0";

} // namespace

// The signer's key imported while the window is open: the list is verified again, and its line
// says who signed it. A list changed on disk since its check keeps the line it had.
TEST(ListWindow, AKeyImportedVerifiesTheListAgain) {
    const testing_support::OwnDataFolder data;
    SignedList list;
    fake::ListView view;
    behaviour::ListWindow window(view);
    window.Check(list.Read(), kTwoCores);
    ASSERT_EQ(view.signatures.size(), 1u);
    EXPECT_EQ(view.importOffered, std::vector<bool>{true});
    ASSERT_TRUE(RunUntilEnded(window));

    KeepListsKey();
    behaviour::TellKeptKeysChanged();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return !window.verifying(); }));
    ASSERT_EQ(view.signatures.size(), 2u);
    EXPECT_EQ(view.signatures[1], std::make_pair(kValidLine, behaviour::SignatureTone::Authentic));
    EXPECT_EQ(view.importOffered, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.ends, 1) << "the summary stays: the list was not said unauthentic";
    window.CopyReportClick();
    EXPECT_EQ(view.clipboard.substr(0, kValidLine.size() + 1), kValidLine + u"\n");

    list.folder.Write("MD5SUMS", Fixture("MD5SUMS") + fake::kAbcMd5 + "  d.txt\n");
    digest::openpgp::RemoveKey("637748599187941D1C0D5205653FCB52EA04D915");
    behaviour::TellKeptKeysChanged();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return !window.verifying(); }));
    EXPECT_EQ(view.signatures.size(), 2u) << "not the list that was checked";
}

// A list said unauthentic by a key the user then removes is unverified, no longer invalid: the
// summary is said again without its last words.
TEST(ListWindow, AKeyRemovedTakesTheVerdictBack) {
    const testing_support::OwnDataFolder data;
    KeepListsKey();
    std::string altered = Fixture("MD5SUMS");
    altered.replace(altered.find("00000000"), 8, "00000001");
    SignedList list(altered);
    fake::ListView view;
    behaviour::ListWindow window(view);
    window.Check(list.Read(), kTwoCores);
    ASSERT_TRUE(RunUntilEnded(window));
    EXPECT_EQ(view.summary, kTally + u" · liste non authentique");

    digest::openpgp::RemoveKey("637748599187941D1C0D5205653FCB52EA04D915");
    behaviour::TellKeptKeysChanged();
    ASSERT_TRUE(view.tasks.RunUntil([&] { return !window.verifying(); }));
    ASSERT_EQ(view.signatures.size(), 2u);
    EXPECT_EQ(view.signatures[1].second, behaviour::SignatureTone::Unverified);
    EXPECT_EQ(view.ends, 2);
    EXPECT_EQ(view.summary, kTally);
    EXPECT_TRUE(view.reportOffered);
}
