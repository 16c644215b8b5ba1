// MD5 lists made through the lanes, against md5sum: files of every length to 1,100 bytes and
// larger than a lane's buffer, in lanes, read in pieces or alone; files whose reads fail midway,
// named and left out of the list; and a cancel while the system holds a read, which writes
// nothing.
#include "digest/digest_error.hpp"
#include "digest/list_creation.hpp"
#include "list_read_hooks.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// One thread or two; large files in lanes or read alone (the storage seeks; then, with a core
// free, the largest are read ahead on a thread of their own).
struct Reads {
    unsigned cores;
    bool oneAtATime;
};
const Reads kReads[] = {{2, false}, {1, false}, {2, true}};

struct Made {
    std::unique_ptr<ListCreation> creation;
    std::map<std::string, CreationState> states; // by the file's name in the list
};

// Makes the MD5 list of the folder and gathers every file's last state.
Made MakeList(const fs::path& folder, Reads reads) {
    Made made;
    made.creation = std::make_unique<ListCreation>(
        WalkRequest{{PathOf(folder)}, PathOf(folder), u"MD5SUMS", true},
        CreationSettings{Algorithm::Md5, reads.cores, reads.oneAtATime});
    EXPECT_TRUE(made.creation->WaitEnded(std::chrono::seconds(120)));
    const auto walk = made.creation->walk();
    for (auto& [index, state] : made.creation->TakeChanges())
        made.states[walk->files.at(index).name] = state;
    return made;
}

// A name whose number sorts as its bytes do.
std::string Numbered(const std::string& prefix, std::size_t number) {
    const std::string digits = std::to_string(number);
    return prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// The list md5sum makes of these files of the folder, in the order of their names' bytes.
std::string Md5sumList(const fs::path& folder, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += Md5sumOf(folder / name) + "  " + name + "\n";
    return list;
}

TEST(ListCreationLanes, AgreesWithMd5sumOnFilesOfManyLengths) {
    TempDir dir;
    std::vector<std::string> names;
    // Files larger than a lane's buffer of 64 KiB come first, while many files are left (they
    // share the lanes), and last (hashed alone); every length to 1,100 bytes between.
    const std::vector<std::size_t> large = {65'535, 65'536, 65'537, 200'003, 1'048'579};
    std::vector<std::pair<std::string, std::size_t>> files;
    for (std::size_t i = 0; i < large.size(); ++i) {
        files.emplace_back("a-large-" + std::to_string(i), large[i]);
        files.emplace_back("z-large-" + std::to_string(i), large[i]);
    }
    for (std::size_t size = 0; size <= 1100; ++size)
        files.emplace_back(Numbered("m-", size), size);
    for (const auto& [name, size] : files) {
        dir.Write(name, RandomBytes(size, unsigned(names.size())));
        names.push_back(name);
    }
    const std::string expected = Md5sumList(dir.path(), names);

    for (const Reads reads : kReads) {
        SCOPED_TRACE(testing::Message() << reads.cores << " cores, seeks " << reads.oneAtATime);
        const Made made = MakeList(dir.path(), reads);
        EXPECT_EQ(made.creation->doneCount(), names.size());
        EXPECT_EQ(made.creation->unreadableCount(), 0u);
        EXPECT_EQ(made.creation->bytesDone(), made.creation->bytesTotal());
        EXPECT_EQ(made.creation->ListText(ListForm::Lines), expected);
    }
}

TEST(ListCreationLanes, AFileFailingMidReadIsNamedUnreadableAndTheOthersAreWritten) {
    TempDir dir;
    // The failing ones first, while many files are left (the large one shares the lanes), and
    // last (alone).
    std::vector<std::size_t> sizes = {
        FailingReads::kLarge, 100, FailingReads::kSmall, 300'000, 65'536, 0, 4096, 70'000};
    for (std::size_t i = 0; i < 40; ++i)
        sizes.push_back(i * 1000);
    sizes.insert(sizes.end(),
                 {FailingReads::kSmall, FailingReads::kLarge, 1'000'000, FailingReads::kSmall + 1});
    std::vector<std::string> failing, others;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = Numbered("f", i);
        dir.Write(name, RandomBytes(sizes[i], unsigned(i)));
        (FailingReads::Fails(sizes[i]) ? failing : others).push_back(name);
    }
    const std::string expected = Md5sumList(dir.path(), others);
    const fs::path list = dir.path() / "MD5SUMS";

    FailingReads failingReads;
    for (const Reads reads : kReads) {
        SCOPED_TRACE(testing::Message() << reads.cores << " cores, seeks " << reads.oneAtATime);
        const Made made = MakeList(dir.path(), reads);
        EXPECT_EQ(made.creation->unreadableCount(), failing.size());
        EXPECT_EQ(made.creation->doneCount(), others.size());
        for (const std::string& name : failing) {
            const CreationState state = made.states.at(name);
            EXPECT_EQ(state.outcome, CreationOutcome::Unreadable) << name;
            EXPECT_EQ(state.reason, SystemErrorText(FailingReads::kFailure)) << name;
        }
        // Written only once the user agrees to leave them out, then without them.
        EXPECT_EQ(made.creation->Save(PathOf(list), ListForm::Lines, {}).outcome,
                  SaveOutcome::AskWithoutUnreadable);
        EXPECT_FALSE(fs::exists(list));
        ASSERT_EQ(made.creation->Save(PathOf(list), ListForm::Lines, {true, false}).outcome,
                  SaveOutcome::Saved);
        std::ifstream in(list, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
        in.close();
        fs::remove(list);
    }
}

TEST(ListCreationLanes, ACancelWhileAReadIsHeldWritesNothing) {
    TempDir dir;
    for (int i = 0; i < 40; ++i)
        dir.Write("f" + std::to_string(i), RandomBytes(std::size_t(i) * 3000));
    const auto before = fs::directory_iterator(dir.path());
    const std::size_t filesBefore = std::size_t(std::distance(before, fs::directory_iterator()));
    HeldReads held;
    {
        ListCreation creation(
            WalkRequest{{PathOf(dir.path())}, PathOf(dir.path()), u"MD5SUMS", true},
            CreationSettings{Algorithm::Md5, 2, false});
        ASSERT_TRUE(NamesAFileRead(creation)) << "the held read names its file";
        EXPECT_FALSE(creation.Stop()) << "the threads held in a read are let go";
        EXPECT_EQ(
            creation.Save(PathOf(dir.path() / "MD5SUMS"), ListForm::Lines, {true, true}).outcome,
            SaveOutcome::NotEnded);
        held.Open();
        // Once the reads return, the threads end by themselves, every file cancelled, and still
        // nothing is written.
        ASSERT_TRUE(creation.WaitEnded(std::chrono::seconds(20)));
        std::vector<CreationOutcome> outcomes(creation.walk()->files.size(),
                                              CreationOutcome::Waiting);
        for (auto& [index, state] : creation.TakeChanges())
            outcomes.at(index) = state.outcome;
        EXPECT_EQ(outcomes, std::vector(outcomes.size(), CreationOutcome::Cancelled));
        EXPECT_EQ(creation.ListText(ListForm::Lines), "");
        EXPECT_EQ(
            creation.Save(PathOf(dir.path() / "MD5SUMS"), ListForm::Lines, {true, true}).outcome,
            SaveOutcome::NotEnded);
    }
    const auto after = fs::directory_iterator(dir.path());
    EXPECT_EQ(std::size_t(std::distance(after, fs::directory_iterator())), filesBefore);
}

} // namespace
