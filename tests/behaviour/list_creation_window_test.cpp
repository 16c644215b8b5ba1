// The creation window's rules against a recording fake of its view: the settings and the names
// that follow the algorithm, a whole creation with its rows, bar, rate and summary, saving with
// its confirmations and errors, copying, and a cancel that writes nothing.
#include "behaviour/list_creation_window.hpp"
#include "digest/checksum_list.hpp"
#include "digest/read_hook.hpp"
#include "fake_list_creation_view.hpp"
#include "support/temp_folder.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using behaviour::ListCreationWindow;
using digest::CreationOutcome;
using testing_support::TempFolder;

std::u16string PathText(const fs::path& path) {
    const std::u16string text = path.u16string();
    return text;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of three files, one in a subfolder.
struct ThreeFiles {
    ThreeFiles() {
        folder.Write("b.txt", "b");
        folder.Write("a.txt", "a");
        fs::create_directory(folder.path() / "sub");
        folder.Write("sub/c.txt", "c");
    }
    TempFolder folder;
};

// Ticks as the front-end's clock does until the condition holds; whether it did in time.
template <typename Condition> bool TickUntil(ListCreationWindow& window, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        window.Tick();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool RunToEnd(fake::ListCreationView&, ListCreationWindow& window) {
    return TickUntil(window, [&] { return window.ended(); });
}

TEST(ListCreationWindow, SettingsAndTheNameThatFollowsTheAlgorithm) {
    ThreeFiles files;
    fake::ListCreationView view;
    ListCreationWindow window(view, {PathText(files.folder.path() / "a.txt"),
                                     PathText(files.folder.path() / "sub")},
                              2);
    ASSERT_EQ(view.settingsShown, 1);
    EXPECT_EQ(
        view.settings.algorithms,
        (std::vector<std::u16string>{u"SHA-256", u"SHA-512", u"SHA-1", u"MD5", u"BLAKE2b-512"}));
    EXPECT_EQ(view.settings.algorithm, 0u);
    EXPECT_EQ(view.settings.forms.size(), 2u);
    EXPECT_EQ(view.settings.listName, u"SHA256SUMS");
    EXPECT_EQ(view.settings.listFolder, PathText(files.folder.path()));
    EXPECT_TRUE(view.settings.includeHidden);

    window.ChooseAlgorithm(3);
    EXPECT_EQ(view.settings.listName, u"MD5SUMS");
    EXPECT_EQ(window.algorithm(), digest::Algorithm::Md5);
    window.ChooseAlgorithm(4);
    EXPECT_EQ(view.settings.listName, u"B2SUMS");
    EXPECT_EQ(window.algorithm(), digest::Algorithm::Blake2b512);
    window.ChooseAlgorithm(1);
    EXPECT_EQ(view.settings.listName, u"SHA512SUMS");
    // A name of the user's own stays whatever the algorithm; the usual one follows it again.
    window.EditListName(u"release.sums");
    window.ChooseAlgorithm(2);
    EXPECT_EQ(window.listName(), u"release.sums");
    window.EditListName(u"SHA1SUMS");
    window.ChooseAlgorithm(0);
    EXPECT_EQ(window.listName(), u"SHA256SUMS");
}

TEST(ListCreationWindow, NamesThatCannotBeAListsAreRefusedBeforeStarting) {
    ThreeFiles files;
    for (const std::u16string name : {u"", u"sub/LIST", u".."}) {
        fake::ListCreationView view;
        ListCreationWindow window(view, {PathText(files.folder.path())}, 1);
        window.EditListName(name);
        window.StartClick();
        EXPECT_EQ(view.errors.size(), 1u);
        EXPECT_FALSE(window.creating());
        EXPECT_TRUE(view.locks.empty());
    }
}

TEST(ListCreationWindow, CreatesSavesAndCopiesTheList) {
    ThreeFiles files;
    fake::ListCreationView view;
    ListCreationWindow window(view, {PathText(files.folder.path())}, 2);
    window.ChooseAlgorithm(3); // MD5
    window.StartClick();
    EXPECT_EQ(view.locks, std::vector<bool>{true});
    EXPECT_TRUE(view.ticking);
    ASSERT_TRUE(RunToEnd(view, window));
    EXPECT_FALSE(view.ticking);
    EXPECT_EQ(view.resets, 1);
    ASSERT_EQ(window.rowCount(), 3u);
    EXPECT_EQ(window.NameText(0), u"a.txt");
    EXPECT_EQ(window.NameText(2), u"sub/c.txt");
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(window.StateText(row), u"Calculé");
    EXPECT_EQ(view.progress.back(), 1000);
    EXPECT_EQ(view.summary, u"Fichiers dans la liste : 3");
    EXPECT_TRUE(view.saveOffered);

    const std::string expected = "0cc175b9c0f1b6a831c399e269772661  a.txt\n"
                                 "92eb5ffee6ae2fec3ad71c777531578f  b.txt\n"
                                 "4a8a08f09d37b73795649038408b5f33  sub/c.txt\n";
    window.CopyClick();
    EXPECT_EQ(view.clipboard, fake::U16(expected));
    window.SaveClick();
    ASSERT_EQ(view.saved.size(), 1u);
    EXPECT_EQ(view.saved[0], u"Liste enregistrée : " + PathText(files.folder.path() / "MD5SUMS"));
    EXPECT_EQ(FileText(files.folder.path() / "MD5SUMS"), expected);

    // Once there, the list is replaced only when the user says so; the form may change.
    window.ChooseForm(1);
    window.SaveClick();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.confirmLabels[0], u"&Remplacer");
    window.ConfirmAnswer(false);
    EXPECT_EQ(FileText(files.folder.path() / "MD5SUMS"), expected);
    window.SaveClick();
    window.ConfirmAnswer(true);
    EXPECT_EQ(view.saved.size(), 2u);
    EXPECT_EQ(FileText(files.folder.path() / "MD5SUMS").substr(0, 11), "MD5 (a.txt)");
    EXPECT_TRUE(view.errors.empty());

    // Escape once it has ended closes the window.
    window.EscapePress();
    EXPECT_TRUE(view.closed);
}

TEST(ListCreationWindow, ClipboardThatCannotBeOpenedIsAnError) {
    ThreeFiles files;
    fake::ListCreationView view;
    ListCreationWindow window(view, {PathText(files.folder.path())}, 1);
    window.StartClick();
    ASSERT_TRUE(RunToEnd(view, window));
    view.clipboardFails = true;
    window.CopyClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], u"Impossible d'ouvrir le Presse-papiers : Accès refusé.");
}

TEST(ListCreationWindow, FolderThatCannotTakeTheListIsAMessage) {
    ThreeFiles files;
    fake::ListCreationView view;
    ListCreationWindow window(view, {PathText(files.folder.path())}, 1);
    // A folder under a file: no system lets it be written, root or not.
    window.ChooseFolder(PathText(files.folder.path() / "a.txt" / "nowhere"));
    window.StartClick();
    ASSERT_TRUE(RunToEnd(view, window));
    window.SaveClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find(u"La liste n'a pas été enregistrée"), std::u16string::npos);
    EXPECT_NE(view.errors[0].find(u"Aucun fichier n'y a été modifié."), std::u16string::npos);
    EXPECT_TRUE(view.saved.empty());
}

#ifndef _WIN32
// A file that cannot be read (here a link that leads nowhere) is named in the summary, and the
// list is written without it only once the user confirms; special files are named too.
TEST(ListCreationWindow, FilesLeftOutAreNamedAndConfirmed) {
    ThreeFiles files;
    fs::create_symlink(files.folder.path() / "nothing", files.folder.path() / "broken");
    ASSERT_EQ(mkfifo((files.folder.path() / "fifo").c_str(), 0600), 0);
    fake::ListCreationView view;
    ListCreationWindow window(view, {PathText(files.folder.path())}, 2);
    window.StartClick();
    ASSERT_TRUE(RunToEnd(view, window));
    EXPECT_EQ(view.summary.substr(0, view.summary.find(u'\n')),
              u"Fichiers dans la liste : 3 · Illisibles : 1 · Laissés de côté : 1");
    EXPECT_NE(view.summary.find(u"\nIllisible : broken ("), std::u16string::npos);
    EXPECT_NE(view.summary.find(u"\nLaissé de côté : fifo (fichier spécial)"),
              std::u16string::npos);
    window.SaveClick();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], u"Un fichier n'a pas pu être lu : il ne sera pas dans la liste. "
                                 u"Enregistrer la liste sans lui ?");
    window.ConfirmAnswer(false);
    EXPECT_FALSE(fs::exists(files.folder.path() / "SHA256SUMS"));
    window.SaveClick();
    window.ConfirmAnswer(true);
    ASSERT_EQ(view.saved.size(), 1u);
    const auto entries = digest::ParseChecksumList(FileText(files.folder.path() / "SHA256SUMS"));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 3u);
}
#endif

// Every read waits a little, as on a slow disk.
std::atomic<int> slowReads{0};
#ifdef _WIN32
bool SlowRead(digest::NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    ++slowReads;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ReadFile(file, buffer, size, got, nullptr) != 0;
}
#else
ssize_t SlowRead(int fd, void* buffer, std::size_t size) {
    ++slowReads;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ::read(fd, buffer, size);
}
#endif

struct SlowReads {
    SlowReads() : previous(digest::SetReadFunction(&SlowRead)) {}
    ~SlowReads() { digest::SetReadFunction(previous); }
    digest::ReadFunction previous;
};

TEST(ListCreationWindow, RateAndTimeLeftThenCancelWritesNothing) {
    TempFolder folder;
    for (int i = 0; i < 400; ++i)
        folder.Write("f" + std::to_string(1000 + i), std::string(64 * 1024, 'x'));
    fake::ListCreationView view;
    auto now = std::chrono::steady_clock::time_point();
    ListCreationWindow window(view, {PathText(folder.path())}, 2, std::nullopt, [&] { return now; });
    SlowReads slow;
    slowReads = 0;
    window.StartClick();
    ASSERT_TRUE(TickUntil(window, [&] { return window.rowCount() > 0; }));
    while (slowReads < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Early figures say nothing of the rate; later ones do.
    window.Tick();
    EXPECT_EQ(view.rates.back(), u"");
    now += std::chrono::seconds(2);
    window.Tick();
    EXPECT_NE(view.rates.back().find(u" Mo/s"), std::u16string::npos);
    EXPECT_EQ(view.timesLeft.back().rfind(u"Temps restant : ", 0), 0u);
    EXPECT_GT(view.progress.back(), 0);
    EXPECT_LT(view.progress.back(), 1000);

    window.EscapePress();
    EXPECT_TRUE(window.ended());
    EXPECT_FALSE(view.closed);
    EXPECT_FALSE(view.saveOffered);
    EXPECT_EQ(view.summary, u"Création annulée : aucune liste n'a été enregistrée.");
    EXPECT_LT(view.progress.back(), 1000);
    std::size_t cancelled = 0;
    for (const auto& state : window.states())
        cancelled += state.outcome == CreationOutcome::Cancelled;
    EXPECT_GT(cancelled, 0u);
    window.SaveClick();
    window.CopyClick();
    EXPECT_TRUE(view.saved.empty());
    EXPECT_EQ(view.clipboard, u"");
    EXPECT_FALSE(fs::exists(folder.path() / "SHA256SUMS"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 400);
}

// The front-end ticks often: the view changes at most every kUpdateEvery of the window's clock,
// and the ticks between only look for the end, which shows at the first tick after it.
TEST(ListCreationWindow, TicksBetweenUpdatesOnlyLookForTheEnd) {
    TempFolder folder;
    for (int i = 0; i < 40; ++i)
        folder.Write("f" + std::to_string(100 + i), std::string(64 * 1024, 'x'));
    fake::ListCreationView view;
    auto now = std::chrono::steady_clock::time_point();
    ListCreationWindow window(view, {PathText(folder.path())}, 2, std::nullopt, [&] { return now; });
    {
        SlowReads slow;
        window.StartClick();
        ASSERT_TRUE(TickUntil(window, [&] { return window.rowCount() > 0; }));
        const std::size_t updates = view.progress.size();
        window.Tick();
        window.Tick();
        EXPECT_EQ(view.progress.size(), updates) << "the view changed between updates";
        now += ListCreationWindow::kUpdateEvery;
        window.Tick();
        EXPECT_EQ(view.progress.size(), updates + 1);
    }
    // The window's clock stands still from here: only the end can show.
    ASSERT_TRUE(TickUntil(window, [&] { return window.ended(); }));
    EXPECT_EQ(view.progress.back(), 1000);
    EXPECT_TRUE(view.saveOffered);
}

} // namespace
