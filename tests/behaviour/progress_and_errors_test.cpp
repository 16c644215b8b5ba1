// The progress's figures and pacing, and the error box's texts.
#include "behaviour/error_texts.hpp"
#include "behaviour/progress_pacing.hpp"
#include "digest/digest_error.hpp"
#include "digest/utf.hpp"

#include <gtest/gtest.h>

using namespace behaviour;

namespace {

// Turns the UTF-16 texts under test into UTF-8, so they compare with the narrow literals here.
std::string U8(const std::u16string& text) {
    return digest::MessageUtf8(text);
}

// One row of input and the figures expected from it. A permille of -1 stands for a share that
// can't be told: the size is 0, or more bytes were read than it announced; the percentage and
// remaining time are then empty, while the speed is still given.
struct FiguresCase {
    const char* name;
    std::uint64_t bytes, size;
    double seconds;
    int permille;
    std::string percent, speed, remaining;
};

class Figures : public testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, AsShown) {
    const FiguresCase& c = GetParam();
    const ProgressView view = ProgressFigures(u"f.iso", c.bytes, c.size, c.seconds);
    EXPECT_EQ(U8(view.fileName), "f.iso");
    EXPECT_EQ(view.permille, c.permille);
    EXPECT_EQ(U8(view.percentText), c.percent);
    EXPECT_EQ(U8(view.speedText), c.speed);
    EXPECT_EQ(U8(view.remainingText), c.remaining);
}

// AQuarter: 250 MB in 2 s is 125 MB/s, so the other 750 MB need 6 s. HoursLeft: 9,999 MB at 1 MB/s
// is 2 h 46 min 39 s, shown without its seconds, and its 0.1 permille comes out as 0. With no time
// elapsed the speed is 0 and no remaining time is given. The lambda names each test after its row,
// so names must be unique and hold only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Progress, Figures,
    testing::Values(FiguresCase{"AQuarter", 250'000'000, 1'000'000'000, 2.0, 250, "25 %",
                                "125,0 Mo/s", "Temps restant : 6 s"},
                    FiguresCase{"MinutesLeft", 1'000'000, 100'000'000, 1.0, 10, "1 %", "1,0 Mo/s",
                                "Temps restant : 1 min 39 s"},
                    FiguresCase{"HoursLeft", 1'000'000, 10'000'000'000, 1.0, 0, "0 %", "1,0 Mo/s",
                                "Temps restant : 2 h 46 min"},
                    FiguresCase{"UnknownSize", 5'000'000, 0, 1.0, -1, "", "5,0 Mo/s", ""},
                    FiguresCase{"GrowingFile", 3'000'000, 2'000'000, 1.0, -1, "", "3,0 Mo/s", ""},
                    FiguresCase{"ThousandsApart", 2'500'000'000, 5'000'000'000, 1.0, 500, "50 %",
                                "2\u202F500,0 Mo/s", "Temps restant : 1 s"},
                    FiguresCase{"NoTimeYet", 0, 1000, 0.0, 0, "0 %", "0,0 Mo/s", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A clock that moves 10 ms at each look: the window shows at half a second and then every
// tenth of a second, and the clock is looked at once every 64 reads unless the reads wait.
TEST(Progress, PacedByTheClock) {
    // The clock advances before it answers, so look n reads n times 10 ms.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    int looks = 0;
    ProgressPacer pacer(u"f.iso", [now, &looks] {
        ++looks;
        return *now += std::chrono::milliseconds(10);
    });
    // The size stays above the 20,971,520 bytes that the 5,120 reads reach.
    pacer.Opened(1 << 30);
    std::vector<int> shownAtLook;
    for (std::uint64_t read = 1; read <= 64 * 80; ++read)
        if (pacer.Read(read * 4096))
            shownAtLook.push_back(looks);
    // One look before the reads, then 5,120 / 64 = 80 during them.
    EXPECT_EQ(looks, 1 + 80);
    ASSERT_FALSE(shownAtLook.empty());
    // The first look reads 10 ms, so half a second later is 510 ms, which is look 51.
    EXPECT_GE(shownAtLook.front(), 51); // 500 ms after the open's look
    for (std::size_t i = 1; i < shownAtLook.size(); ++i)
        EXPECT_EQ(shownAtLook[i] - shownAtLook[i - 1], 10);
    // Waiting reads look at the clock every time.
    const int before = looks;
    // The byte count drops back to 1 here, which doesn't matter: just the looks are counted.
    pacer.Read(1, true);
    pacer.Read(1, true);
    EXPECT_EQ(looks, before + 2);
}

// The folder goes, with either kind of slash, and so does the name from its first dot. The first
// letter keeps its case and the others become lowercase.
TEST(ErrorTexts, ApplicationTitle) {
    EXPECT_EQ(U8(ApplicationTitle(u"/usr/bin/empreinte")), "empreinte");
    EXPECT_EQ(U8(ApplicationTitle(u"/opt/EMPREINTE.Test.exe")), "Empreinte");
    EXPECT_EQ(U8(ApplicationTitle(u"C:\\Outils\\CheckMD5.exe")), "Checkmd5");
    EXPECT_EQ(U8(ApplicationTitle(u"tst_X")), "tst_x");
}

// A stop is added after a letter or a digit, not after a stop, an exclamation mark or a closing
// quote; an empty text stays empty.
TEST(ErrorTexts, BoxTextAddsOneFullStop) {
    EXPECT_EQ(U8(BoxText(u"Accès refusé")), "Accès refusé.");
    EXPECT_EQ(U8(BoxText(u"Fin.")), "Fin.");
    EXPECT_EQ(U8(BoxText(u"Attention !")), "Attention !");
    EXPECT_EQ(U8(BoxText(u"\"x\"")), "\"x\"");
    EXPECT_EQ(U8(BoxText(u"Erreur 5")), "Erreur 5.");
    EXPECT_EQ(U8(BoxText(u"")), "");
}

// The first error carries UTF-16 text, the second narrow bytes that are read as UTF-8.
TEST(ErrorTexts, MessageOfAnError) {
    EXPECT_EQ(U8(MessageOf(digest::Error(u"Lecture \u00e9chou\u00e9e"))), "Lecture échouée");
    EXPECT_EQ(U8(MessageOf(std::runtime_error("Accès refusé"))), "Accès refusé");
}

} // namespace
