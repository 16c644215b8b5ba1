// The main window's rules, against a recording fake of its controls: no toolkit.
#include "behaviour/main_window.hpp"
#include "fake_window.hpp"
#include "held_reads.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using behaviour::Control;
using fake::U16;
using fake::U8;

namespace {

// The log's entries from `from` on.
std::vector<std::string> Since(const fake::Window& w, std::size_t from) {
    return {w.controls.log.begin() + std::ptrdiff_t(from), w.controls.log.end()};
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

TEST(MainWindow, ShownInVerifyModeWithNoResults) {
    fake::Window w;
    EXPECT_EQ(w.Text(Control::L_Title), "Vérification de l'empreinte MD5 d'un fichier");
    EXPECT_EQ(w.Text(Control::L_FileName), "Fichier dont l'empreinte MD5 est à vérifier");
    EXPECT_EQ(w.Text(Control::B_Check), "Vérifier");
    EXPECT_TRUE(w.controls.Checked(Control::RB_Check));
    EXPECT_FALSE(w.controls.Enabled(Control::B_Check));
    EXPECT_FALSE(w.controls.Enabled(Control::B_Copy));
    for (Control hidden :
         {Control::I_Match, Control::I_NoMatch, Control::L_NotHashMd5, Control::I_NotHashMd5})
        EXPECT_FALSE(w.controls.Visible(hidden)) << fake::Name(hidden);
    // RB_Check was selected already: no click, so the verify-mode settings come once.
    EXPECT_EQ(std::count(w.controls.log.begin(), w.controls.log.end(), "B_Check=Vérifier"), 1);
    EXPECT_TRUE(w.services.errors.empty());
}

// Each cascade in the order its assignments run: a field's change handler runs at once, nested,
// and setting the text a field holds raises nothing.
struct Cascade {
    const char* name;
    std::function<void(fake::Window&)> before, act;
    std::vector<std::string> expected;
};

class Cascades : public testing::TestWithParam<Cascade> {};

TEST_P(Cascades, RunInOrder) {
    const Cascade& cascade = GetParam();
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    fake::Window w;
    w.controls.UserSets(Control::E_FileName, abc);
    w.core.AnEditChange(Control::E_FileName);
    if (cascade.before)
        cascade.before(w);
    const std::size_t from = w.controls.log.size();
    cascade.act(w);
    EXPECT_EQ(Since(w, from), cascade.expected);
    EXPECT_TRUE(w.services.errors.empty());
}

const auto afterAMatch = [](fake::Window& w) {
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    ASSERT_TRUE(w.Check());
    ASSERT_TRUE(w.controls.Visible(Control::I_Match));
};

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Cascades,
    testing::Values(
        Cascade{"TypingInTheChecksumAfterAVerdict",
                afterAMatch,
                [](fake::Window& w) { w.Type(Control::E_Checksum, "9"); },
                {"L_Result=", "E_FileHash=", "B_Copy disabled", "I_Match hidden",
                 "I_NoMatch hidden", "L_NotHashMd5 hidden", "I_NotHashMd5 hidden",
                 "B_Check disabled", "L_NotHashMd5 shown", "I_NotHashMd5 shown"}},
        Cascade{"SelectingComputeModeEmptiesTheChecksumInsideApplyMode",
                [](fake::Window& w) { w.Type(Control::E_Checksum, "12"); },
                [](fake::Window& w) { w.Select(Control::RB_Calc); },
                {"L_Title=Calcul de l'empreinte MD5 d'un fichier", "L_InputCheckSum disabled",
                 "E_Checksum disabled", "E_Checksum=",
                 // AnEditChange, nested, with compute mode in force: no indicator
                 "L_Result=", "I_Match hidden", "I_NoMatch hidden", "L_NotHashMd5 hidden",
                 "I_NotHashMd5 hidden", "B_Check enabled",
                 // the rest of ApplyMode
                 "L_FileName=Fichier dont l'empreinte MD5 est à calculer", "B_Check=Calculer",
                 "L_Result=", "I_Match hidden", "I_NoMatch hidden", "L_NotHashMd5 hidden",
                 "I_NotHashMd5 hidden", "B_Check enabled"}},
        Cascade{"TickingUpperCaseRecasesTheDigestAndKeepsTheVerdict",
                afterAMatch,
                [](fake::Window& w) {
                    w.controls.states[Control::CB_Upcase].checked = true;
                    w.core.CB_UpcaseClick();
                },
                {"E_FileHash=" + Upper(fake::kAbcMd5), "B_Copy enabled"}},
        Cascade{"UpperCaseWithNoDigestChangesNothing",
                nullptr,
                [](fake::Window& w) {
                    w.controls.states[Control::CB_Upcase].checked = true;
                    w.core.CB_UpcaseClick();
                },
                {}},
        Cascade{"ASecondCheckWritesTheSameDigestAndRaisesNoChange",
                afterAMatch,
                [](fake::Window& w) { ASSERT_TRUE(w.Check()); },
                {"I_Match hidden", "I_NoMatch hidden", "L_Result=", "I_Match shown",
                 "L_Result=L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."}},
        Cascade{"ClickingTheSelectedModeOrTheWindowChangesNothing",
                afterAMatch,
                [](fake::Window& w) {
                    w.Select(Control::RB_Check);
                    w.core.ARB_Click(Control::F_Main);
                },
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The verdict and the digest shown, in verify mode.
struct VerdictCase {
    const char* name;
    std::string checksum;
    bool upcase;
    bool match;
};

class Verdicts : public testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, ComparedIgnoringCase) {
    const VerdictCase& c = GetParam();
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    fake::Window w;
    w.controls.states[Control::CB_Upcase].checked = c.upcase;
    w.Type(Control::E_Checksum, c.checksum);
    w.Type(Control::E_FileName, "  " + U8(abc) + " ");
    ASSERT_TRUE(w.controls.Enabled(Control::B_Check));
    ASSERT_TRUE(w.Check());
    EXPECT_EQ(w.Text(Control::E_FileHash), c.upcase ? Upper(fake::kAbcMd5) : fake::kAbcMd5);
    EXPECT_TRUE(w.controls.Enabled(Control::B_Copy));
    EXPECT_EQ(w.controls.Visible(Control::I_Match), c.match);
    EXPECT_EQ(w.controls.Visible(Control::I_NoMatch), !c.match);
    const std::string sentence =
        c.match ? "L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."
                : "L'empreinte du fichier abc.txt, ne correspond pas au CheckSum entré !";
    EXPECT_EQ(w.Text(Control::L_Result), sentence);
    ASSERT_EQ(w.services.announced.size(), 1u);
    EXPECT_EQ(U8(w.services.announced[0]), sentence);
    // Input refused from the start of the digest to its end.
    EXPECT_EQ(w.services.refusals, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Verdicts,
    testing::Values(
        VerdictCase{"Lowercase", fake::kAbcMd5, false, true},
        VerdictCase{"UppercaseWithBlanks", "  " + Upper(fake::kAbcMd5) + "\t", false, true},
        VerdictCase{"ShownInUppercase", fake::kAbcMd5, true, true},
        VerdictCase{"OneDigitDiffers", "900150983cd24fb0d6963f7d28e17f73", false, false},
        VerdictCase{"OneDigitDiffersShownInUppercase", "000150983cd24fb0d6963f7d28e17f72", true,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, ComputeModeShowsTheDigestAndNoVerdict) {
    fake::TempDir dir;
    fake::Window w;
    w.Select(Control::RB_Calc);
    EXPECT_FALSE(w.controls.Enabled(Control::B_Check));
    w.Type(Control::E_FileName, U8(dir.Write("vide.bin", "")));
    EXPECT_TRUE(w.controls.Enabled(Control::B_Check)); // no checksum needed
    ASSERT_TRUE(w.Check());
    EXPECT_EQ(w.Text(Control::E_FileHash), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(w.controls.Enabled(Control::B_Copy));
    EXPECT_FALSE(w.controls.Visible(Control::I_Match));
    EXPECT_FALSE(w.controls.Visible(Control::I_NoMatch));
    EXPECT_EQ(w.Text(Control::L_Result), "");
    EXPECT_TRUE(w.services.announced.empty());
}

TEST(MainWindow, ModesSwitchTheirTextsAndLoseTheChecksum) {
    fake::Window w;
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    w.Select(Control::RB_Calc);
    EXPECT_EQ(w.Text(Control::L_Title), "Calcul de l'empreinte MD5 d'un fichier");
    EXPECT_EQ(w.Text(Control::B_Check), "Calculer");
    EXPECT_EQ(w.Text(Control::E_Checksum), "");
    EXPECT_FALSE(w.controls.Enabled(Control::E_Checksum));
    EXPECT_FALSE(w.controls.Enabled(Control::L_InputCheckSum));
    w.Select(Control::RB_Check);
    EXPECT_EQ(w.Text(Control::L_Title), "Vérification de l'empreinte MD5 d'un fichier");
    EXPECT_EQ(w.Text(Control::L_FileName), "Fichier dont l'empreinte MD5 est à vérifier");
    EXPECT_EQ(w.Text(Control::B_Check), "Vérifier");
    EXPECT_EQ(w.Text(Control::E_Checksum), "");
    EXPECT_TRUE(w.controls.Enabled(Control::E_Checksum));
    EXPECT_TRUE(w.controls.Enabled(Control::L_InputCheckSum));
    EXPECT_FALSE(w.controls.Enabled(Control::B_Check));
}

// The indicator, and B_Check, after the user's last change.
struct IndicatorCase {
    const char* name;
    std::string checksum;
    bool fileToo; // the file name changed after the checksum
    bool shown;
    bool checkEnabled;
};

class Indicator : public testing::TestWithParam<IndicatorCase> {};

TEST_P(Indicator, ShowsAnInvalidChecksum) {
    const IndicatorCase& c = GetParam();
    fake::TempDir dir;
    fake::Window w;
    w.Type(Control::E_FileName, U8(dir.Write("abc.txt", "abc")));
    w.Type(Control::E_Checksum, c.checksum);
    if (c.fileToo)
        w.Type(Control::E_FileName, U8(dir.Path("abc.txt")) + " ");
    EXPECT_EQ(w.controls.Visible(Control::L_NotHashMd5), c.shown);
    EXPECT_EQ(w.controls.Visible(Control::I_NotHashMd5), c.shown);
    EXPECT_EQ(w.controls.Enabled(Control::B_Check), c.checkEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Indicator,
    testing::Values(IndicatorCase{"OneDigit", "9", false, true, false},
                    IndicatorCase{"Valid", fake::kAbcMd5, false, false, true},
                    IndicatorCase{"ValidInUppercaseWithBlanks", " " + Upper(fake::kAbcMd5) + " ",
                                  false, false, true},
                    IndicatorCase{"ThirtyOneDigits", std::string(31, 'a'), false, true, false},
                    IndicatorCase{"ThirtyThreeDigits", std::string(33, 'a'), false, true, false},
                    IndicatorCase{"ALetterBeyondF", std::string(31, 'a') + "g", false, true, false},
                    IndicatorCase{"BlanksOnly", "   ", false, false, false},
                    IndicatorCase{"HiddenByAChangeOfTheFileName", "9", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Which file names let B_Check be pressed, in either mode.
TEST(MainWindow, CheckButtonNeedsAnExistingFile) {
    fake::TempDir dir;
    dir.Write("abc.txt", "abc");
    std::filesystem::create_directory(dir.path() / "dossier");
    const std::pair<std::string, bool> names[] = {
        {U8(dir.Path("abc.txt")), true},
        {" " + U8(dir.Path("abc.txt")) + " ", true},
        {U8(dir.Path("dossier")), false},
        {U8(dir.Path("absent.txt")), false},
        {"", false},
    };
    for (const Control mode : {Control::RB_Check, Control::RB_Calc}) {
        fake::Window w;
        w.Select(mode);
        if (mode == Control::RB_Check)
            w.Type(Control::E_Checksum, fake::kAbcMd5);
        for (const auto& [name, enabled] : names) {
            w.Type(Control::E_FileName, name);
            EXPECT_EQ(w.controls.Enabled(Control::B_Check), enabled) << fake::Name(mode) << name;
        }
    }
}

// The file vanished between the enabling of B_Check and the click: no verdict about a file
// never read, but an error naming it; the fields keep what they showed.
TEST(MainWindow, AVanishedFileIsAnErrorAndTheFieldsStay) {
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    for (const Control mode : {Control::RB_Check, Control::RB_Calc}) {
        dir.Write("abc.txt", "abc");
        fake::Window w;
        w.Select(mode);
        if (mode == Control::RB_Check)
            w.Type(Control::E_Checksum, fake::kAbcMd5);
        w.Type(Control::E_FileName, U8(abc));
        ASSERT_TRUE(w.Check());
        std::filesystem::remove(dir.path() / "abc.txt");
        const std::size_t from = w.controls.log.size();
        ASSERT_TRUE(w.Check());
        ASSERT_EQ(w.services.errors.size(), 1u) << fake::Name(mode);
        const std::string error = w.services.errors[0];
        EXPECT_NE(error.find("abc.txt"), std::string::npos) << error;
        EXPECT_NE(error.find("n'existe plus"), std::string::npos) << error;
        EXPECT_EQ(error.find("correspond"), std::string::npos) << error;
        EXPECT_TRUE(Since(w, from).empty()) << fake::Name(mode);
        EXPECT_EQ(w.Text(Control::E_FileHash), fake::kAbcMd5);
        EXPECT_EQ(w.controls.Visible(Control::I_Match), mode == Control::RB_Check);
        EXPECT_FALSE(w.controls.Visible(Control::I_NoMatch));
        EXPECT_EQ(w.services.refusals, (std::vector<bool>{true, false})) << "no second read";
    }
}

TEST(MainWindow, CopyPutsTheDigestAsShown) {
    fake::TempDir dir;
    fake::Window w;
    w.Select(Control::RB_Calc);
    w.controls.states[Control::CB_Upcase].checked = true;
    w.Type(Control::E_FileName, U8(dir.Write("abc.txt", "abc")));
    ASSERT_TRUE(w.Check());
    w.core.B_CopyClick();
    EXPECT_EQ(U8(w.services.clipboard), Upper(fake::kAbcMd5));
}

// A clipboard that cannot be opened: one error box, titled with the application title, its
// text ended by a full stop; the window unchanged.
TEST(MainWindow, AClipboardThatFailsIsReportedOnce) {
    fake::TempDir dir;
    fake::Window w;
    w.Select(Control::RB_Calc);
    w.Type(Control::E_FileName, U8(dir.Write("abc.txt", "abc")));
    ASSERT_TRUE(w.Check());
    w.services.clipboardFails = true;
    const std::size_t from = w.controls.log.size();
    w.core.B_CopyClick();
    EXPECT_EQ(w.services.errors,
              std::vector<std::string>{"empreinte | Impossible d'ouvrir le Presse-papiers : "
                                       "Accès refusé."});
    EXPECT_TRUE(Since(w, from).empty());
}

// Switching to compute mode empties the checksum, whose change handler clears the results, whose
// emptying of the digest runs the digest's change handler: that one fails. The error ends it and
// the handlers it runs inside; one box shows it, and the window keeps the state reached.
TEST(MainWindow, AnErrorInANestedHandlerEndsTheHandlersAroundIt) {
    fake::TempDir dir;
    fake::Window w;
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    w.Type(Control::E_FileName, U8(dir.Write("abc.txt", "abc")));
    ASSERT_TRUE(w.Check());
    w.controls.failOn = "B_Copy disabled";
    w.Select(Control::RB_Calc);
    EXPECT_EQ(w.services.errors, std::vector<std::string>{"empreinte | Échec du gestionnaire."});
    EXPECT_EQ(w.Text(Control::E_Checksum), "");
    EXPECT_FALSE(w.controls.Enabled(Control::E_Checksum));
    EXPECT_EQ(w.Text(Control::L_Result), "");
    EXPECT_EQ(w.Text(Control::E_FileHash), "");
    EXPECT_TRUE(w.controls.Visible(Control::I_Match));
    EXPECT_EQ(w.Text(Control::L_FileName), "Fichier dont l'empreinte MD5 est à vérifier");
    EXPECT_EQ(w.Text(Control::B_Check), "Vérifier");
}

TEST(MainWindow, AFileThatCannotBeOpenedLeavesTheResultsAsTheyWere) {
#ifndef _WIN32
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    fake::Window w;
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    w.Type(Control::E_FileName, U8(abc));
    ASSERT_TRUE(w.Check());
    // A file the user may not read: it exists for the name test, but cannot be opened.
    std::filesystem::remove(dir.path() / "abc.txt");
    std::ofstream(dir.path() / "abc.txt") << "";
    std::filesystem::permissions(dir.path() / "abc.txt", std::filesystem::perms::none);
    if (std::ifstream(dir.path() / "abc.txt").good())
        GTEST_SKIP() << "run as root: every file opens";
    const std::size_t from = w.controls.log.size();
    ASSERT_TRUE(w.Check());
    ASSERT_EQ(w.services.errors.size(), 1u);
    EXPECT_EQ(w.services.errors[0].rfind("empreinte | Impossible d'ouvrir le fichier", 0), 0u)
        << w.services.errors[0];
    EXPECT_EQ(w.services.errors[0].back(), '.');
    EXPECT_TRUE(Since(w, from).empty());
    EXPECT_EQ(w.services.refusals, (std::vector<bool>{true, false, true, false}));
#else
    GTEST_SKIP() << "access rights are POSIX here";
#endif
}

// Cancelled while the worker is held (as in a read the system holds): the window is back at
// once as it was, and what the worker sends afterwards changes nothing.
TEST(MainWindow, ACancelledCheckLeavesTheWindowAsItWas) {
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    fake::Window w;
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    w.Type(Control::E_FileName, U8(abc));
    auto gate = std::make_shared<fake::Gate>();
    w.core.SetClock([gate] {
        gate->Pass();
        return std::chrono::steady_clock::now();
    });
    const std::size_t from = w.controls.log.size();
    w.core.B_CheckClick();
    ASSERT_TRUE(w.core.CheckRunning());
    for (int i = 0; i < 1000 && !gate->Waiting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(gate->Waiting());
    w.core.B_CheckClick(); // refused while it runs
    w.core.CancelCheck();
    EXPECT_FALSE(w.core.CheckRunning());
    EXPECT_EQ(w.services.refusals, (std::vector<bool>{true, false}));
    const std::size_t posted = w.services.postedCount();
    gate->Open();
    // The worker ends without a word to the window.
    w.services.RunPostedUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(w.services.postedCount(), posted);
    EXPECT_TRUE(Since(w, from).empty());
    EXPECT_TRUE(w.services.errors.empty());
    EXPECT_FALSE(w.services.progressShown);
    // A new check goes to its end.
    w.core.SetClock({});
    ASSERT_TRUE(w.Check());
    EXPECT_TRUE(w.controls.Visible(Control::I_Match));
}

// The window goes while the worker is held, the check cancelled first or not: the worker, let
// go, posts nothing more.
TEST(MainWindow, AWorkerThatOutlivesTheWindowPostsNothing) {
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    for (const bool cancelled : {false, true}) {
        fake::Controls controls;
        fake::Services services;
        auto gate = std::make_shared<fake::Gate>();
        {
            behaviour::MainWindow core(controls, services);
            core.FormShow();
            controls.UserSets(Control::E_FileName, abc);
            core.AnEditChange(Control::E_FileName);
            core.SetClock([gate] {
                gate->Pass();
                return std::chrono::steady_clock::now();
            });
            core.B_CheckClick();
            ASSERT_TRUE(core.CheckRunning());
            for (int i = 0; i < 1000 && !gate->Waiting(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (cancelled)
                core.CancelCheck();
        }
        const std::size_t posted = services.postedCount();
        gate->Open();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(services.postedCount(), posted) << (cancelled ? "cancelled" : "running");
    }
}

// A long check: its progress after half a second of reading, then every tenth of a second.
TEST(MainWindow, ProgressComesAfterHalfASecond) {
    fake::TempDir dir;
    const std::u16string big = dir.Write("disque.img", std::string(32 << 20, 'x'));
    fake::Window w;
    w.Select(Control::RB_Calc);
    w.Type(Control::E_FileName, U8(big));
    // Each look at the clock moves it 10 ms on.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    w.core.SetClock([now] { return *now += std::chrono::milliseconds(10); });
    ASSERT_TRUE(w.Check());
    const auto& seen = w.services.progress;
    // 8192 reads, the clock looked at every 64 (and whenever the reads keep the hashing
    // waiting): 128 looks or more, the first 50 before it shows, then one in ten.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_LE(seen.size(), 30u);
    for (const auto& view : seen) {
        EXPECT_EQ(U8(view.fileName), "disque.img");
        EXPECT_GE(view.permille, 0);
        EXPECT_NE(U8(view.speedText).find(" Mo/s"), std::string::npos);
    }
    EXPECT_LT(seen.front().permille, seen.back().permille);
    EXPECT_FALSE(w.services.progressShown); // hidden at the end
    EXPECT_EQ(w.Text(Control::E_FileHash).size(), 32u);
}

TEST(MainWindow, CancelFromTheProgressWindow) {
    fake::TempDir dir;
    const std::u16string big = dir.Write("disque.img", std::string(16 << 20, 'x'));
    fake::Window w;
    w.Select(Control::RB_Calc);
    w.Type(Control::E_FileName, U8(big));
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    w.core.SetClock([now] { return *now += std::chrono::milliseconds(10); });
    w.services.onProgress = [&](const behaviour::ProgressView&) {
        if (w.services.progress.size() == 2)
            w.core.CancelCheck();
    };
    ASSERT_TRUE(w.Check());
    w.services.RunPostedUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(w.services.progress.size(), 2u);
    EXPECT_EQ(w.Text(Control::E_FileHash), "");
    EXPECT_FALSE(w.services.progressShown);
    EXPECT_TRUE(w.services.errors.empty());
}

// A file named from outside, in verify mode unless said: what comes into the fields, from one
// read of the file.
TEST(MainWindow, OutsideFiles) {
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    dir.Write("autre.txt", "autre");
    const std::u16string one = dir.Write("un.md5", std::string(fake::kAbcMd5) + "  abc.txt\n");
    const std::u16string oneOfTwo =
        dir.Write("un-de-deux.md5", std::string(fake::kAbcMd5) + "  abc.txt\n" +
                                        std::string(32, '0') + "  absent.txt\n");
    const std::u16string two = dir.Write("deux.md5", std::string(fake::kAbcMd5) + "  abc.txt\n" +
                                                         std::string(32, '0') + "  autre.txt\n");
    const std::u16string sha = dir.Write("SHA256SUMS", std::string(64, 'a') + "  abc.txt\n");
    const std::u16string broken =
        dir.Write("cassee.md5", std::string(fake::kAbcMd5) + "  abc.txt\nvoir le site\n");

    {
        fake::Window w;
        ASSERT_TRUE(w.TakeOutsideFile(one));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
        EXPECT_EQ(w.Text(Control::E_Checksum), fake::kAbcMd5);
        EXPECT_TRUE(w.controls.Enabled(Control::B_Check));
        EXPECT_FALSE(w.controls.Visible(Control::L_NotHashMd5));
        // A file that brings no checksum clears the one a list brought.
        const std::u16string other = dir.Write("autre.txt", "autre");
        ASSERT_TRUE(w.TakeOutsideFile(other));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), other);
        EXPECT_EQ(w.Text(Control::E_Checksum), "");
    }
    {
        // One entry of another algorithm fills the main window as an MD5 one does.
        fake::Window w;
        ASSERT_TRUE(w.TakeOutsideFile(sha));
        EXPECT_TRUE(w.services.lists.empty());
        EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
        EXPECT_EQ(w.Text(Control::E_Checksum), std::string(64, 'a'));
        EXPECT_TRUE(w.controls.Enabled(Control::B_Check));
        EXPECT_EQ(w.Text(Control::L_Title), "Vérification de l'empreinte SHA-256 d'un fichier");
    }
    // Two entries or more, whether their files exist or not, are checked whole in the list
    // window; the main window stays as it was.
    for (const auto& [list, entries] : {std::pair{oneOfTwo, 2u}, std::pair{two, 2u}}) {
        fake::Window w;
        ASSERT_TRUE(w.TakeOutsideFile(list));
        ASSERT_EQ(w.services.lists.size(), 1u) << U8(list);
        EXPECT_EQ(w.services.lists[0].size(), entries) << U8(list);
        EXPECT_EQ(w.Text(Control::E_FileName), "") << U8(list);
    }
    {
        // A one-entry clear-signed list: its signature's sentence where the verdict goes, until
        // the check; an unsigned one leaves that line empty.
        const std::u16string clearSigned = dir.Write(
            "signee.md5", "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" +
                              std::string(fake::kAbcMd5) +
                              "  abc.txt\n-----BEGIN PGP SIGNATURE-----\n\niQE=\n"
                              "-----END PGP SIGNATURE-----\n");
        fake::Window w;
        ASSERT_TRUE(w.TakeOutsideFile(clearSigned));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
        EXPECT_EQ(w.Text(Control::E_Checksum), fake::kAbcMd5);
        EXPECT_EQ(w.Text(Control::L_Result),
                  "Signature illisible : le fichier de signature est endommagé ou n'en contient "
                  "aucune");
        ASSERT_TRUE(w.TakeOutsideFile(one));
        EXPECT_EQ(w.Text(Control::L_Result), "");
    }
    {
        fake::Window w; // a broken list is the file to check, and the user is told
        ASSERT_TRUE(w.TakeOutsideFile(broken));
        EXPECT_TRUE(w.services.lists.empty());
        EXPECT_EQ(w.controls.Text(Control::E_FileName), broken);
        ASSERT_EQ(w.services.errors.size(), 1u);
        EXPECT_NE(w.services.errors[0].find("2"), std::string::npos) << w.services.errors[0];
    }
    {
        fake::Window w; // compute mode: any file is an ordinary one
        w.Select(Control::RB_Calc);
        ASSERT_TRUE(w.TakeOutsideFile(two));
        EXPECT_TRUE(w.services.lists.empty());
        EXPECT_EQ(w.controls.Text(Control::E_FileName), two);
    }
    {
        fake::Window w; // a checksum the user typed is never replaced
        w.Type(Control::E_Checksum, "1234");
        ASSERT_TRUE(w.TakeOutsideFile(one));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
        EXPECT_EQ(w.Text(Control::E_Checksum), "1234");
    }
    {
        fake::Window w; // a sidecar fills an empty checksum
        const std::u16string sidecar = dir.Write("abc.txt.md5", Upper(fake::kAbcMd5) + "\n");
        ASSERT_TRUE(w.TakeOutsideFile(abc));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
        EXPECT_EQ(w.Text(Control::E_Checksum), Upper(fake::kAbcMd5));
        std::filesystem::remove(std::filesystem::path(sidecar));
    }
}

TEST(MainWindow, TheDialogChoosesAFile) {
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    fake::Window w;
    w.Select(Control::RB_Calc);
    w.Type(Control::E_FileName, U8(abc));
    ASSERT_TRUE(w.Check());
    const std::size_t from = w.controls.log.size();
    w.core.B_OpenFileClick(); // cancelled
    w.services.chosen = abc;
    w.core.B_OpenFileClick(); // the name already there
    EXPECT_TRUE(Since(w, from).empty());
    EXPECT_EQ(w.Text(Control::E_FileHash), fake::kAbcMd5);
    w.services.chosen = dir.Write("vide.bin", "");
    w.core.B_OpenFileClick();
    EXPECT_EQ(w.controls.Text(Control::E_FileName), *w.services.chosen);
    EXPECT_EQ(w.Text(Control::E_FileHash), "");
}

// Two files and a folder, as the dialog or a drop gives them.
struct GivenPaths {
    GivenPaths() { std::filesystem::create_directory(std::filesystem::path(folder)); }
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    const std::u16string other = dir.Write("autre.txt", "autre");
    const std::u16string folder = dir.Path("dossier");
};

// In compute mode the dialog may choose several files or a folder, which open the creation
// window as a drop of them does; one file is taken as before. Verify mode asks for one file.
TEST(MainWindow, TheDialogOfComputeModeChoosesSeveralFilesOrAFolder) {
    const GivenPaths given;
    const std::u16string &abc = given.abc, &other = given.other, &folder = given.folder;
    struct Case {
        const char* label;
        std::vector<std::u16string> chosen;
        std::u16string fileName;
        bool list;
    };
    const Case cases[] = {
        {"one file", {abc}, abc, false},
        {"two files", {abc, other}, u"", true},
        {"a folder", {folder}, u"", true},
        {"cancelled", {}, u"", false},
    };
    for (const Case& c : cases) {
        fake::Window w;
        w.Select(Control::RB_Calc);
        w.services.chosenPaths = c.chosen;
        w.core.B_OpenFileClick();
        w.services.RunPostedUntil([&] { return !w.core.LookingUp(); });
        EXPECT_EQ(w.services.severalFilesDialogs, 1) << c.label;
        EXPECT_EQ(w.services.oneFileDialogs, 0) << c.label;
        EXPECT_EQ(w.controls.Text(Control::E_FileName), c.fileName) << c.label;
        EXPECT_EQ(w.services.creations, c.list ? std::vector<std::vector<std::u16string>>{c.chosen}
                                               : std::vector<std::vector<std::u16string>>{})
            << c.label;
    }
    fake::Window w;
    w.services.chosen = abc;
    w.core.B_OpenFileClick();
    w.services.RunPostedUntil([&] { return !w.core.LookingUp(); });
    EXPECT_EQ(w.services.oneFileDialogs, 1);
    EXPECT_EQ(w.services.severalFilesDialogs, 0);
    EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
}

TEST(MainWindow, CloseButtonClosesTheWindow) {
    fake::Window w;
    w.core.B_CloseClick();
    EXPECT_TRUE(w.services.closed);
}

// A file named from outside is read on a worker: the window answers while the system holds the
// read, says what it reads once it lasts, and takes the findings once the read returns; an edit
// of the file's name meanwhile drops them.
TEST(MainWindow, AFileNamedFromOutsideIsReadOffTheWindowsThread) {
    fake::TempDir dir;
    const std::u16string abc = dir.Write("abc.txt", "abc");
    const std::u16string list = dir.Write("un.md5", std::string(fake::kAbcMd5) + "  abc.txt\n");
    for (const bool editMeanwhile : {false, true}) {
        fake::Window w;
        fake::HeldReads held;
        w.core.TakeOutsideFile(list); // returns while the read is held
        EXPECT_TRUE(w.core.LookingUp());
        EXPECT_EQ(w.Text(Control::E_FileName), "");
        ASSERT_TRUE(w.services.RunPostedUntil(
            [&] { return w.Text(Control::L_Result) == "Lecture de un.md5…"; }));
        if (editMeanwhile) {
            w.Type(Control::E_FileName, "autre.bin");
            EXPECT_FALSE(w.core.LookingUp());
            EXPECT_EQ(w.Text(Control::L_Result), "");
        }
        held.Open();
        if (editMeanwhile) {
            // Whatever the reading posts now changes nothing.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            w.services.RunPostedUntil([] { return false; }, std::chrono::milliseconds(100));
            EXPECT_EQ(w.Text(Control::E_FileName), "autre.bin");
            EXPECT_EQ(w.Text(Control::E_Checksum), "");
            continue;
        }
        ASSERT_TRUE(w.services.RunPostedUntil([&] { return !w.core.LookingUp(); }));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), abc);
        EXPECT_EQ(w.Text(Control::E_Checksum), fake::kAbcMd5);
        EXPECT_EQ(w.Text(Control::L_Result), "");
    }
}

// One rule for drops on every system: one file is taken; several files, a folder, nothing, or a
// drop while a check runs are refused.
TEST(MainWindow, ADropIsTakenForOneFileOnly) {
    const GivenPaths given;
    const std::u16string &abc = given.abc, &other = given.other, &folder = given.folder;
    // What a drop does: the one file taken, a list made of several files or a folder (in
    // compute mode only), or nothing.
    enum class Taken { No, File, List };
    struct Case {
        const char* label;
        Control mode;
        std::vector<std::u16string> paths;
        Taken taken;
    };
    const Case cases[] = {
        {"one file", Control::RB_Calc, {abc}, Taken::File},
        {"one missing file", Control::RB_Calc, {given.dir.Path("absent.bin")}, Taken::File},
        {"two files", Control::RB_Calc, {abc, other}, Taken::List},
        {"a folder", Control::RB_Calc, {folder}, Taken::List},
        {"a folder and a file", Control::RB_Calc, {folder, abc}, Taken::List},
        {"nothing", Control::RB_Calc, {}, Taken::No},
        {"an empty name among others", Control::RB_Calc, {abc, u""}, Taken::No},
        {"one file to verify", Control::RB_Check, {abc}, Taken::File},
        {"two files to verify", Control::RB_Check, {abc, other}, Taken::No},
        {"a folder to verify", Control::RB_Check, {folder}, Taken::No},
    };
    for (const Case& c : cases) {
        fake::Window w;
        w.Select(c.mode);
        EXPECT_EQ(w.core.AcceptsDrop(c.paths), c.taken != Taken::No) << c.label;
        w.core.FilesDropped(c.paths);
        w.services.RunPostedUntil([&] { return !w.core.LookingUp(); });
        EXPECT_EQ(w.controls.Text(Control::E_FileName), c.taken == Taken::File ? c.paths[0] : u"")
            << c.label;
        std::vector<std::vector<std::u16string>> creations;
        if (c.taken == Taken::List)
            creations.push_back(c.paths);
        EXPECT_EQ(w.services.creations, creations) << c.label;
    }
}
