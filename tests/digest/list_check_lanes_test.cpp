// A list's check through the MD5 lanes, against md5sum: files of every length that meets the
// padding's edges and the lanes' buffers, large ones read in pieces or alone, a mismatch, a
// missing file, an entry of another algorithm among them; files whose reads fail midway, small
// and large, among others; and a cancel while the system holds a read.
#include "digest/digest_error.hpp"
#include "digest/list_check.hpp"
#include "list_read_hooks.hpp"
#include "test_support.hpp"

#include <cctype>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace digest;
using namespace testing_support;

namespace {

struct Checked {
    std::vector<EntryState> states;
    unsigned permille = 0;
};

// Runs the whole check and gathers every entry's last state.
Checked CheckAll(std::vector<ListEntry> entries, ListCheckSettings settings) {
    const std::size_t count = entries.size();
    ListCheck check(std::move(entries), settings);
    EXPECT_TRUE(check.WaitEnded(std::chrono::seconds(120)));
    Checked checked;
    checked.states.resize(count);
    for (auto& [index, state] : check.TakeChanges())
        checked.states.at(index) = state;
    checked.permille = check.permilleDone();
    return checked;
}

ListEntry Md5Entry(const std::filesystem::path& file, std::string checksum) {
    return {PathOf(file.filename()), PathOf(file), U16(checksum), Algorithm::Md5};
}

// One thread or two, large files in lanes or read alone (the storage seeks).
const ListCheckSettings kSettings[] = {{2, false}, {1, false}, {2, true}};

TEST(ListCheckLanes, AgreesWithMd5sumOnFilesOfManyLengths) {
    TempDir dir;
    std::vector<ListEntry> entries;
    std::vector<EntryOutcome> expected;
    // First, while many entries are left, files around the lanes' buffer of 64 KiB and files
    // read in several buffers (they share the lanes then); then every length to 1,100 bytes,
    // and the same large files again, hashed alone at the list's end.
    const std::vector<std::size_t> large = {4095,  4096,  4097,    65535,
                                            65536, 65537, 200'003, 1'048'579};
    std::vector<std::size_t> sizes = large;
    for (std::size_t size = 0; size <= 1100; ++size)
        sizes.push_back(size);
    sizes.insert(sizes.end(), large.begin(), large.end());
    for (const std::size_t size : sizes) {
        const auto file = dir.Write("f" + std::to_string(entries.size()),
                                    RandomBytes(size, unsigned(entries.size())));
        entries.push_back(Md5Entry(file, Md5sumOf(file)));
        expected.push_back(EntryOutcome::Match);
    }
    // A checksum in capitals, one a digit off, a missing file, and a SHA-256 entry on the way.
    for (char16_t& c : entries[7].checksum)
        c = char16_t(std::toupper(int(c)));
    for (const std::size_t wrong : {std::size_t(3), std::size_t(300)}) { // a large one, a small
        entries[wrong].checksum[31] = entries[wrong].checksum[31] == u'0' ? u'1' : u'0';
        expected[wrong] = EntryOutcome::Mismatch;
    }
    entries.push_back(Md5Entry(dir.path() / "absent", "d41d8cd98f00b204e9800998ecf8427e"));
    expected.push_back(EntryOutcome::Missing);
    const auto other = dir.Write("sha", RandomBytes(70'000));
    entries.push_back(
        {u"sha", PathOf(other), U16(ToolDigestOf(other, Algorithm::Sha256)), Algorithm::Sha256});
    expected.push_back(EntryOutcome::Match);

    for (const ListCheckSettings& settings : kSettings) {
        SCOPED_TRACE(testing::Message()
                     << settings.cores << " cores, seeks " << *settings.oneAtATime);
        const Checked checked = CheckAll(entries, settings);
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(checked.states[i].outcome, expected[i]) << U8(entries[i].name);
        EXPECT_EQ(checked.permille, 1000u);
    }
}

constexpr std::uint64_t kFailingSmall = FailingReads::kSmall, kFailingLarge = FailingReads::kLarge;

TEST(ListCheckLanes, AFileFailingMidReadIsUnreadableAndTheOthersGoOn) {
    TempDir dir;
    std::vector<ListEntry> entries;
    std::vector<EntryOutcome> expected;
    // The failing ones first, while many entries are left (a large file shares the lanes),
    // and last (alone).
    std::vector<std::size_t> sizes = {kFailingLarge, 100, kFailingSmall, 300'000,
                                      65'536,        0,   4096,          70'000};
    for (std::size_t i = 0; i < 40; ++i)
        sizes.push_back(i * 1000);
    sizes.insert(sizes.end(), {kFailingSmall, kFailingLarge, 1'000'000, kFailingSmall + 1});
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto file = dir.Write("f" + std::to_string(i), RandomBytes(sizes[i], unsigned(i)));
        entries.push_back(Md5Entry(file, Md5sumOf(file)));
        expected.push_back(FailingReads::Fails(sizes[i]) ? EntryOutcome::Unreadable
                                                         : EntryOutcome::Match);
    }
    FailingReads failing;
    for (const ListCheckSettings& settings : kSettings) {
        SCOPED_TRACE(testing::Message()
                     << settings.cores << " cores, seeks " << *settings.oneAtATime);
        const Checked checked = CheckAll(entries, settings);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(checked.states[i].outcome, expected[i]) << i;
            if (expected[i] == EntryOutcome::Unreadable) {
                EXPECT_EQ(checked.states[i].reason, SystemErrorText(FailingReads::kFailure));
            }
        }
    }
}

TEST(ListCheckLanes, ACancelWhileAReadIsHeldEndsEveryEntryCancelled) {
    TempDir dir;
    std::vector<ListEntry> entries;
    for (int i = 0; i < 40; ++i) {
        const auto file = dir.Write("f" + std::to_string(i), RandomBytes(std::size_t(i) * 3000));
        entries.push_back(Md5Entry(file, Md5sumOf(file)));
    }
    const std::size_t count = entries.size();
    HeldReads held;
    {
        ListCheck check(std::move(entries), {2, false});
        ASSERT_TRUE(NamesAFileRead(check)) << "the held read names its entry";
        EXPECT_FALSE(check.Stop()) << "the threads held in a read are let go";
        std::vector<EntryOutcome> outcomes(count, EntryOutcome::Waiting);
        for (auto& [index, state] : check.TakeChanges()) {
            EXPECT_NE(state.outcome, EntryOutcome::Match) << index;
            outcomes.at(index) = state.outcome;
        }
        held.Open();
        // Once the reads return, the threads end by themselves, every entry cancelled.
        ASSERT_TRUE(check.WaitEnded(std::chrono::seconds(20)));
        for (auto& [index, state] : check.TakeChanges())
            outcomes.at(index) = state.outcome;
        EXPECT_EQ(outcomes, std::vector(count, EntryOutcome::Cancelled));
    }
}

} // namespace
