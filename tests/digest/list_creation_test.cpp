// The making of a checksum list: lists read back clean by the system's tools in their folder and
// by our own parser (awkward names, every algorithm and form, 20,000 entries), a cancel that
// writes nothing, files that cannot be read, the confirmations before writing, and a folder
// that refuses the list or a disk that is full, which leave the old list whole.
#include "digest/checksum_list.hpp"
#include "digest/list_check.hpp"
#include "digest/list_creation.hpp"
#include "digest/read_hook.hpp"
#include "test_support.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A path from a name's bytes: UTF-8 on Windows, the bytes themselves elsewhere.
fs::path Utf8Path(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}
using digest::Algorithm;
using digest::ListForm;
using digest::SaveOutcome;
using testing_support::PathOf;
using testing_support::TempDir;

std::unique_ptr<digest::ListCreation> Created(const fs::path& folder, Algorithm algorithm,
                                              unsigned cores = 2,
                                              std::u16string listName = u"LIST") {
    auto creation = std::make_unique<digest::ListCreation>(
        digest::WalkRequest{{PathOf(folder)}, PathOf(folder), std::move(listName), true},
        digest::CreationSettings{algorithm, cores, std::nullopt});
    EXPECT_TRUE(creation->WaitEnded(std::chrono::seconds(120)));
    return creation;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Names a list must carry whole: blanks, a backslash, line breaks, bytes that are not UTF-8,
// a folder.
std::vector<std::string> AwkwardNames() {
    std::vector<std::string> names = {"plain", "with space", " lead", "trail ", "sub/inner file",
                                      "caf\xc3\xa9", "a#b"};
#ifndef _WIN32
    for (const char* name : {"back\\slash", "line\nfeed", "car\rret", "caf\xe9 latin"})
        names.push_back(name);
#endif
    return names;
}

void WriteFiles(const fs::path& folder, const std::vector<std::string>& names) {
    unsigned seed = 1;
    for (const std::string& name : names) {
        const fs::path file = folder / Utf8Path(name);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << testing_support::RandomBytes(100 + seed * 37, seed);
        ++seed;
    }
}

#ifndef _WIN32
// Whether the tool, run in the folder, finds every line of the list good.
bool ToolChecksClean(const fs::path& folder, const std::string& tool, const std::string& list) {
    const std::string command = "cd '" + folder.string() + "' && " + tool + " -c --strict --quiet '" +
                                list + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

TEST(ListCreation, ListsReadBackCleanByTheSystemsToolsAndOurParser) {
    struct Case {
        Algorithm algorithm;
        const char* tool;
    };
    const Case cases[] = {{Algorithm::Sha256, "sha256sum"},
                          {Algorithm::Sha512, "sha512sum"},
                          {Algorithm::Sha1, "sha1sum"},
                          {Algorithm::Md5, "md5sum"},
                          {Algorithm::Blake2b512, "b2sum"}};
    TempDir dir, copy;
    const std::vector<std::string> names = AwkwardNames();
    WriteFiles(dir.path(), names);
    for (const Case& c : cases) {
        for (const ListForm form : {ListForm::Lines, ListForm::Tags}) {
            SCOPED_TRACE(std::string(c.tool) + (form == ListForm::Tags ? " --tag" : ""));
            const auto creation = Created(dir.path(), c.algorithm);
            ASSERT_EQ(creation->doneCount(), names.size());
            const fs::path list = dir.path() / "LIST";
            ASSERT_EQ(creation->Save(PathOf(list), form, {false, true}).outcome,
                      SaveOutcome::Saved);
#ifndef _WIN32
            EXPECT_TRUE(ToolChecksClean(dir.path(), c.tool, "LIST")) << FileText(list);
#endif
            // Our own parser reads every name back, in the list's order, with its file's digest.
            const auto entries = digest::ParseChecksumList(FileText(list));
            ASSERT_TRUE(entries.has_value());
            ASSERT_EQ(entries->size(), names.size());
            const auto& walked = creation->walk()->files;
            for (std::size_t i = 0; i < entries->size(); ++i) {
                EXPECT_EQ((*entries)[i].name, walked[i].name);
                // 128 digits without a tag may be either digest; a tag says which.
                EXPECT_TRUE((*entries)[i].Candidates().Has(c.algorithm));
                if (form == ListForm::Tags) {
                    EXPECT_EQ((*entries)[i].algorithm, c.algorithm);
                }
                // The oracle is given a plain name: its own output escapes the others.
                fs::remove(copy.path() / "plain");
                fs::copy_file(dir.path() / Utf8Path(walked[i].name), copy.path() / "plain");
                EXPECT_EQ((*entries)[i].checksum,
                          testing_support::ToolDigestOf(copy.path() / "plain", c.algorithm));
            }
            // The list window's check finds every file good, by the list's own algorithm.
            digest::ListCheck check(PathOf(list), {2, false});
            ASSERT_TRUE(check.WaitEnded(std::chrono::seconds(60)));
            std::size_t matched = 0;
            for (const auto& [index, state] : check.TakeChanges()) {
                if (state.outcome == digest::EntryOutcome::Reading)
                    continue;
                EXPECT_EQ(state.outcome, digest::EntryOutcome::Match) << walked[index].name;
                EXPECT_EQ(state.matchedBy.value_or((*check.entries())[index].algorithm),
                          c.algorithm)
                    << walked[index].name;
                ++matched;
            }
            EXPECT_EQ(matched, names.size());
        }
    }
}

TEST(ListCreation, TwentyThousandEntries) {
    TempDir dir;
    for (int folder = 0; folder < 100; ++folder) {
        const fs::path sub = dir.path() / ("folder " + std::to_string(folder));
        fs::create_directory(sub);
        for (int file = 0; file < 200; ++file)
            std::ofstream(sub / ("file " + std::to_string(file))) << folder << ' ' << file;
    }
    const auto creation = Created(dir.path(), Algorithm::Sha256);
    EXPECT_EQ(creation->doneCount(), 20000u);
    EXPECT_EQ(creation->unreadableCount(), 0u);
    const fs::path list = dir.path() / "SHA256SUMS";
    ASSERT_EQ(creation->Save(PathOf(list), ListForm::Lines, {}).outcome, SaveOutcome::Saved);
#ifndef _WIN32
    EXPECT_TRUE(ToolChecksClean(dir.path(), "sha256sum", "SHA256SUMS"));
#endif
    const auto entries = digest::ParseChecksumList(FileText(list));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 20000u);
}

// Every read takes a little while, as on a slow disk.
#ifdef _WIN32
bool SlowRead(digest::NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return ReadFile(file, buffer, size, got, nullptr) != 0;
}
#else
ssize_t SlowRead(int fd, void* buffer, std::size_t size) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return ::read(fd, buffer, size);
}
#endif

TEST(ListCreation, CancelledMidListWritesNothing) {
    TempDir dir;
    for (int i = 0; i < 300; ++i)
        dir.Write("file" + std::to_string(i), testing_support::RandomBytes(64 * 1024, i));
    const std::vector<std::string> before = FolderNames(dir.path());
    const auto previous = digest::SetReadFunction(&SlowRead);
    digest::ListCreation creation(
        digest::WalkRequest{{PathOf(dir.path())}, PathOf(dir.path()), u"SHA256SUMS", true},
        digest::CreationSettings{Algorithm::Sha256, 2, std::nullopt});
    while (creation.bytesDone() == 0 && !creation.ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    creation.Cancel();
    EXPECT_TRUE(creation.WaitEnded(std::chrono::seconds(10)));
    digest::SetReadFunction(previous);
    EXPECT_LT(creation.bytesDone(), creation.bytesTotal());
    EXPECT_EQ(creation.ListText(ListForm::Lines), "");
    EXPECT_EQ(creation.Save(PathOf(dir.path() / "SHA256SUMS"), ListForm::Lines, {true, true})
                  .outcome,
              SaveOutcome::NotEnded);
    EXPECT_EQ(FolderNames(dir.path()), before);
    // The files not reached say so.
    std::size_t cancelled = 0;
    for (const auto& [index, state] : creation.TakeChanges())
        cancelled += state.outcome == digest::CreationOutcome::Cancelled;
    EXPECT_GT(cancelled, 0u);
}

TEST(ListCreation, ReplacingAListIsConfirmedFirst) {
    TempDir dir;
    dir.Write("a", "a");
    const fs::path list = dir.Write("LIST", "old list\n");
    const auto creation = Created(dir.path(), Algorithm::Md5);
    EXPECT_EQ(creation->Save(PathOf(list), ListForm::Lines, {}).outcome, SaveOutcome::AskReplace);
    EXPECT_EQ(FileText(list), "old list\n");
    EXPECT_EQ(creation->Save(PathOf(list), ListForm::Lines, {false, true}).outcome,
              SaveOutcome::Saved);
    EXPECT_EQ(FileText(list), "0cc175b9c0f1b6a831c399e269772661  a\n");
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"LIST", "a"}));
}

TEST(ListCreation, NothingToListIsNoList) {
    TempDir dir;
    fs::create_directory(dir.path() / "empty");
    const auto creation = Created(dir.path(), Algorithm::Sha256);
    EXPECT_EQ(creation->Save(PathOf(dir.path() / "LIST"), ListForm::Lines, {true, true}).outcome,
              SaveOutcome::Empty);
    EXPECT_FALSE(fs::exists(dir.path() / "LIST"));
}

TEST(ListCreation, OneFileAtATimeWhereTheStorageSeeks) {
    TempDir dir;
    dir.Write("a", "a");
    dir.Write("b", "b");
    struct Case {
        unsigned cores;
        std::optional<bool> oneAtATime;
        unsigned filesAtOnce;
    };
    for (const Case& c : {Case{1, false, 1}, Case{2, true, 1}, Case{2, false, 2}}) {
        digest::ListCreation creation(
            digest::WalkRequest{{PathOf(dir.path())}, PathOf(dir.path()), u"LIST", true},
            digest::CreationSettings{Algorithm::Sha1, c.cores, c.oneAtATime});
        ASSERT_TRUE(creation.WaitEnded(std::chrono::seconds(20)));
        EXPECT_EQ(creation.filesAtOnce(), c.filesAtOnce);
        EXPECT_EQ(creation.doneCount(), 2u);
    }
}

#ifndef _WIN32
// As "nobody" (root reads and writes anything): a file that cannot be read is left out only
// once that is confirmed, and a folder that refuses the list leaves the old one whole.
TEST(ListCreation, UnreadableFilesAndAFolderThatRefusesTheList) {
    TempDir dir;
    const auto all = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), all);
    const fs::path files = dir.path() / "files";
    fs::create_directory(files);
    fs::permissions(files, all | fs::perms::others_write);
    fs::permissions(dir.Write("files/readable", "a"), all);
    fs::permissions(dir.Write("files/secret", "b"), fs::perms::owner_read);
    const fs::path closed = dir.path() / "closed";
    fs::create_directory(closed);
    fs::permissions(closed, all);
    fs::permissions(dir.Write("closed/LIST", "old list\n"), all);
    const auto answer = testing_support::InChild(
        [&] {
            const auto creation = Created(files, Algorithm::Md5);
            std::string text = "unreadable " + std::to_string(creation->unreadableCount()) + "\n";
            const fs::path list = files / "LIST";
            text += "unconfirmed " +
                    std::to_string(int(creation->Save(PathOf(list), ListForm::Lines, {}).outcome)) +
                    "\n";
            text += "confirmed " +
                    std::to_string(int(
                        creation->Save(PathOf(list), ListForm::Lines, {true, false}).outcome)) +
                    "\n";
            text += "list " + FileText(list);
            text += "refused " +
                    std::to_string(int(creation->Save(PathOf(closed / "LIST"), ListForm::Lines,
                                                      {true, true})
                                           .outcome)) +
                    "\n";
            return text;
        },
        true);
    EXPECT_EQ(answer.value_or("(no answer)"),
              "unreadable 1\nunconfirmed " + std::to_string(int(SaveOutcome::AskWithoutUnreadable)) +
                  "\nconfirmed " + std::to_string(int(SaveOutcome::Saved)) +
                  "\nlist 0cc175b9c0f1b6a831c399e269772661  readable\nrefused " +
                  std::to_string(int(SaveOutcome::Refused)) + "\n");
    EXPECT_EQ(FileText(closed / "LIST"), "old list\n");
    EXPECT_EQ(FolderNames(closed), std::vector<std::string>{"LIST"});
}

// A disk with no room left: here a process held to files of 100 bytes at most, which the
// system refuses as it refuses a full disk's.
TEST(ListCreation, FullDiskLeavesTheOldListWhole) {
    TempDir dir;
    for (int i = 0; i < 10; ++i)
        dir.Write("file" + std::to_string(i), "x");
    const fs::path list = dir.Write("SHA256SUMS", "old list\n");
    const auto answer = testing_support::InChild(
        [&] {
            const auto creation = Created(dir.path(), Algorithm::Sha256, 2, u"SHA256SUMS");
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            return std::to_string(int(
                creation->Save(PathOf(list), ListForm::Lines, {true, true}).outcome));
        },
        false);
    EXPECT_EQ(answer.value_or("(no answer)"), std::to_string(int(SaveOutcome::Full)));
    EXPECT_EQ(FileText(list), "old list\n");
    EXPECT_EQ(FolderNames(dir.path()).size(), 11u); // no temporary file left
}
#endif

} // namespace
