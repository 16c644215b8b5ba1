// The main window with a checksum of any digest known by its length, and the checksum read in
// the lists beside the chosen file: the rules, against the recording fake of its controls.
#include "behaviour/list_texts.hpp"
#include "behaviour/list_window.hpp"
#include "behaviour/main_window.hpp"
#include "digest/list_opening.hpp"
#include "fake_list_view.hpp"
#include "fake_window.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using behaviour::Control;
using fake::U16;
using fake::U8;

namespace {

// The digests of "abc", as sha1sum … sha512sum and b2sum give them.
const std::string kSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string kSha224 = "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7";
const std::string kSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kSha384 = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086"
                            "072ba1e7cc2358baeca134c825a7";
const std::string kSha512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192"
                            "992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
const std::string kBlake2b = "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d8"
                             "7c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923";

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    return text;
}

// The text with its last digit changed.
std::string OneDigitOff(std::string text) {
    text.back() = text.back() == '0' ? '1' : '0';
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos
               ? ""
               : text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

struct TextCase {
    const char* label;
    std::string checksum;
    bool enabled, indicator;
    const char* name; // the digest the window's words name
};

} // namespace

// Each checksum text: whether it may be checked, the indicator, and the digest named.
TEST(AnyDigest, ChecksumTextsKnownByTheirLength) {
    const TextCase cases[] = {
        {"MD5", fake::kAbcMd5, true, false, "MD5"},
        {"SHA-1", kSha1, true, false, "SHA-1"},
        {"SHA-224", kSha224, true, false, "SHA-224"},
        {"SHA-256", kSha256, true, false, "SHA-256"},
        {"SHA-384", kSha384, true, false, "SHA-384"},
        {"128 digits", kSha512, true, false, "SHA-512 ou BLAKE2b-512"},
        {"SHA-256 in uppercase", Upper(kSha256), true, false, "SHA-256"},
        {"SHA-256 with blanks and a line end", "  " + kSha256 + "\t\r\n", true, false, "SHA-256"},
        {"63 digits", kSha256.substr(1), false, true, "MD5"},
        {"65 digits", kSha256 + "0", false, true, "MD5"},
        {"127 digits", kSha512.substr(1), false, true, "MD5"},
        {"129 digits", kSha512 + "a", false, true, "MD5"},
        {"64 with a letter beyond f", kSha256.substr(1) + "g", false, true, "MD5"},
        {"64 with a blank inside", kSha256.substr(0, 32) + " " + kSha256.substr(33), false, true,
         "MD5"},
        {"empty", "", false, false, "MD5"},
    };
    fake::TempDir dir;
    const std::string abc = U8(dir.Write("abc.txt", "abc"));
    for (const TextCase& c : cases) {
        fake::Window w;
        w.Type(Control::E_FileName, abc);
        w.Type(Control::E_Checksum, c.checksum);
        EXPECT_EQ(w.controls.Enabled(Control::B_Check), c.enabled) << c.label;
        EXPECT_EQ(w.controls.Visible(Control::L_NotHashMd5), c.indicator) << c.label;
        EXPECT_EQ(w.controls.Visible(Control::I_NotHashMd5), c.indicator) << c.label;
        const std::string name = c.name;
        EXPECT_EQ(w.Text(Control::L_FileName),
                  "Fichier dont l'empreinte " + name + " est à vérifier")
            << c.label;
        EXPECT_EQ(w.Text(Control::L_InputCheckSum),
                  "Entrez le checksum " + name + " du fichier d'origine")
            << c.label;
        EXPECT_EQ(w.Text(Control::Label3), "Empreinte " + name + " du fichier") << c.label;
        EXPECT_EQ(w.Text(Control::CB_Upcase), "Afficher l'empreinte " + name + " en majuscule")
            << c.label;
        EXPECT_EQ(w.Text(Control::L_Title),
                  name.find(" ou ") != std::string::npos
                      ? "Vérification de l'empreinte " + name
                      : "Vérification de l'empreinte " + name + " d'un fichier")
            << c.label;
        // Every digit of a checksum other than MD5 can be read in the field's hint.
        EXPECT_EQ(U8(w.controls.ToolTip(Control::E_Checksum)),
                  name == "MD5" ? "" : Trim(c.checksum))
            << c.label;
    }
}

// With an MD5 checksum, or none, nothing of the window's own texts is written: it is the window
// it always was. A checksum of another digest renames, and going back restores every text.
TEST(AnyDigest, AnMd5ChecksumLeavesTheWindowsTextsAlone) {
    fake::TempDir dir;
    fake::Window w;
    w.Type(Control::E_FileName, U8(dir.Write("abc.txt", "abc")));
    const auto initial = w.controls.states;
    std::size_t from = w.controls.log.size();
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    w.Type(Control::E_Checksum, "");
    for (const std::string& change : std::vector<std::string>(
             w.controls.log.begin() + std::ptrdiff_t(from), w.controls.log.end()))
        for (const char* renamed :
             {"L_Title=", "L_FileName=", "L_InputCheckSum=", "Label3=", "CB_Upcase=", "hint="})
            EXPECT_EQ(change.find(renamed), std::string::npos) << change;
    w.Type(Control::E_Checksum, kSha384);
    EXPECT_EQ(w.Text(Control::Label3), "Empreinte SHA-384 du fichier");
    w.Type(Control::E_Checksum, fake::kAbcMd5);
    w.Select(Control::RB_Calc);
    w.Select(Control::RB_Check);
    for (const Control control : {Control::L_Title, Control::L_FileName, Control::L_InputCheckSum,
                                  Control::Label3, Control::CB_Upcase})
        EXPECT_EQ(w.controls.Text(control), initial.at(control).text) << fake::Name(control);
    EXPECT_EQ(U8(w.controls.ToolTip(Control::E_Checksum)), "");
}

namespace {

struct VerdictCase {
    const char* label;
    std::string checksum;
    bool match;
    std::string digest; // shown in E_FileHash
    std::string sentence;
};

} // namespace

// The check computes the digest the checksum is, every rule of the MD5 check holding; for 128
// digits SHA-512 and BLAKE2b-512 from one read, and the verdict names the one that matched.
TEST(AnyDigest, TheCheckComputesTheChecksumsDigest) {
    const std::string tail = " du fichier abc.txt, correspond bien au CheckSum entré.";
    const std::string noTail = " du fichier abc.txt, ne correspond pas au CheckSum entré !";
    const VerdictCase cases[] = {
        {"SHA-1", kSha1, true, kSha1, "L'empreinte SHA-1" + tail},
        {"SHA-224", kSha224, true, kSha224, "L'empreinte SHA-224" + tail},
        {"SHA-256 in uppercase", Upper(kSha256), true, kSha256, "L'empreinte SHA-256" + tail},
        {"SHA-384", kSha384, true, kSha384, "L'empreinte SHA-384" + tail},
        {"SHA-512", kSha512, true, kSha512, "L'empreinte SHA-512" + tail},
        {"BLAKE2b-512", kBlake2b, true, kBlake2b, "L'empreinte BLAKE2b-512" + tail},
        {"SHA-256 one digit off", OneDigitOff(kSha256), false, kSha256,
         "L'empreinte SHA-256" + noTail},
        {"128 digits off: both tried", OneDigitOff(kBlake2b), false, kSha512,
         "Les empreintes SHA-512 et BLAKE2b-512 du fichier abc.txt, ne correspondent pas au "
         "CheckSum entré !"},
        {"MD5 as ever", fake::kAbcMd5, true, fake::kAbcMd5,
         "L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."},
    };
    fake::TempDir dir;
    const std::string abc = U8(dir.Write("abc.txt", "abc"));
    for (const VerdictCase& c : cases) {
        fake::Window w;
        w.Type(Control::E_Checksum, c.checksum);
        w.Type(Control::E_FileName, abc);
        ASSERT_TRUE(w.controls.Enabled(Control::B_Check)) << c.label;
        ASSERT_TRUE(w.Check()) << c.label;
#ifdef _WIN32
        if (std::string(c.label) == "SHA-224") {
            // CNG computes no SHA-224: the check says so, and shows no verdict.
            ASSERT_EQ(w.services.errors.size(), 1u);
            EXPECT_NE(w.services.errors[0].find("SHA-224"), std::string::npos)
                << w.services.errors[0];
            EXPECT_EQ(w.Text(Control::E_FileHash), "");
            EXPECT_EQ(w.Text(Control::L_Result), "");
            continue;
        }
#endif
        EXPECT_EQ(w.Text(Control::E_FileHash), c.digest) << c.label;
        EXPECT_TRUE(w.controls.Enabled(Control::B_Copy)) << c.label;
        EXPECT_EQ(w.controls.Visible(Control::I_Match), c.match) << c.label;
        EXPECT_EQ(w.controls.Visible(Control::I_NoMatch), !c.match) << c.label;
        EXPECT_EQ(w.Text(Control::L_Result), c.sentence) << c.label;
        ASSERT_EQ(w.services.announced.size(), 1u) << c.label;
        EXPECT_EQ(U8(w.services.announced[0]), c.sentence) << c.label;
        EXPECT_TRUE(w.services.errors.empty()) << c.label;
        // Re-cased in place as an MD5 digest is.
        w.controls.states[Control::CB_Upcase].checked = true;
        w.core.CB_UpcaseClick();
        EXPECT_EQ(w.Text(Control::E_FileHash), Upper(c.digest)) << c.label;
    }
}

// The progress window names what it computes.
TEST(AnyDigest, TheProgressWindowNamesTheDigest) {
    fake::TempDir dir;
    const std::u16string big = dir.Write("disque.img", std::string(8 << 20, 'x'));
    const std::pair<std::string, std::string> cases[] = {
        {kSha256, "Calcul de l'empreinte SHA-256"},
        {kSha512, "Calcul des empreintes SHA-512 et BLAKE2b-512"},
        {fake::kAbcMd5, "Calcul de l'empreinte MD5"},
    };
    for (const auto& [checksum, title] : cases) {
        fake::Window w;
        w.Type(Control::E_Checksum, checksum);
        w.Type(Control::E_FileName, U8(big));
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        // Each look at the clock a second on: every look past the first shows the progress.
        w.core.SetClock([now] { return *now += std::chrono::seconds(1); });
        ASSERT_TRUE(w.Check()) << title;
        ASSERT_FALSE(w.services.progress.empty()) << title;
        for (const auto& view : w.services.progress)
            EXPECT_EQ(U8(view.title), title);
        EXPECT_TRUE(w.controls.Visible(Control::I_NoMatch)) << title;
    }
}

namespace {

// A Debian-like list: twenty images, the chosen one seventh.
std::string DebianLikeSums(const std::string& seventh) {
    std::string list;
    for (int i = 1; i <= 20; ++i)
        list += (i == 7 ? seventh : std::string(64, char('0' + i % 10))) + "  debian-" +
                std::to_string(i) + ".iso\n";
    return list;
}

// The dialog chooses the file; what lies beside it is read, and the window takes it.
bool Choose(fake::Window& w, const std::u16string& path) {
    w.services.chosen = path;
    w.core.B_OpenFileClick();
    return w.services.RunPostedUntil([&w] { return !w.core.LookingUp(); });
}

} // namespace

// A checksum in the publishers' list beside the chosen file fills the field, and one line says
// which list it came from; the check then names the digest.
TEST(ListBesideTheFile, FillsTheChecksumAndSaysWhere) {
    fake::TempDir dir;
    const std::u16string image = dir.Write("debian-7.iso", "abc");
    dir.Write("SHA256SUMS", DebianLikeSums(kSha256));
    fake::Window w;
    ASSERT_TRUE(Choose(w, image));
    EXPECT_EQ(w.Text(Control::E_Checksum), kSha256);
    EXPECT_EQ(w.Text(Control::L_Result), "Checksum lu dans SHA256SUMS");
    EXPECT_EQ(w.Text(Control::L_Title), "Vérification de l'empreinte SHA-256 d'un fichier");
    ASSERT_TRUE(w.controls.Enabled(Control::B_Check));
    ASSERT_TRUE(w.Check());
    EXPECT_EQ(w.Text(Control::L_Result),
              "L'empreinte SHA-256 du fichier debian-7.iso, correspond bien au CheckSum entré.");
    // Another file that no list names: the checksum a list brought goes, and its line with it.
    ASSERT_TRUE(Choose(w, dir.Write("autre.bin", "")));
    EXPECT_EQ(w.Text(Control::E_Checksum), "");
    EXPECT_EQ(w.Text(Control::L_Result), "");
    EXPECT_TRUE(w.services.lists.empty());
}

TEST(ListBesideTheFile, TheStrongestAndTaggedBlake2b) {
    fake::TempDir dir;
    const std::u16string file = dir.Write("archlinux.iso", "abc");
    dir.Write("sha256sums.txt", kSha256 + "  archlinux.iso\n");
    dir.Write("b2sums.txt", "BLAKE2b (archlinux.iso) = " + kBlake2b + "\n");
    fake::Window w;
    ASSERT_TRUE(Choose(w, file));
    EXPECT_EQ(w.Text(Control::E_Checksum), kBlake2b);
    EXPECT_EQ(w.Text(Control::L_Result), "Checksum lu dans b2sums.txt");
    // The list says BLAKE2b: that one only is named and computed.
    EXPECT_EQ(w.Text(Control::Label3), "Empreinte BLAKE2b-512 du fichier");
    ASSERT_TRUE(w.Check());
    EXPECT_EQ(w.Text(Control::L_Result), "L'empreinte BLAKE2b-512 du fichier archlinux.iso, "
                                         "correspond bien au CheckSum entré.");
}

TEST(ListBesideTheFile, AListThatContradictsItselfFillsNothing) {
    fake::TempDir dir;
    const std::u16string image = dir.Write("image.iso", "abc");
    dir.Write("SHA256SUMS", kSha256 + "  image.iso\n" + OneDigitOff(kSha256) + " *image.iso\n");
    fake::Window w;
    ASSERT_TRUE(Choose(w, image));
    EXPECT_EQ(w.Text(Control::E_Checksum), "");
    EXPECT_EQ(w.Text(Control::L_Result),
              "SHA256SUMS donne plusieurs checksums différents pour ce fichier : aucun n'est "
              "retenu.");
    EXPECT_FALSE(w.controls.Enabled(Control::B_Check));
    // Cleared as results are.
    w.Type(Control::E_Checksum, kSha256);
    EXPECT_EQ(w.Text(Control::L_Result), "");
}

// What the user typed stays; a sidecar of one SHA checksum fills the window as an MD5 one does;
// a file named from outside (the command line) picks up the list beside it.
TEST(ListBesideTheFile, TypedChecksumsStayAndOutsideFilesToo) {
    fake::TempDir dir;
    const std::u16string image = dir.Write("image.iso", "abc");
    dir.Write("SHA256SUMS", kSha256 + " *image.iso\n");
    {
        fake::Window w;
        w.Type(Control::E_Checksum, "1234");
        ASSERT_TRUE(Choose(w, image));
        EXPECT_EQ(w.Text(Control::E_Checksum), "1234");
        EXPECT_EQ(w.Text(Control::L_Result), "");
    }
    {
        fake::Window w;
        ASSERT_TRUE(w.TakeOutsideFile(image));
        EXPECT_EQ(w.controls.Text(Control::E_FileName), image);
        EXPECT_EQ(w.Text(Control::E_Checksum), kSha256);
        EXPECT_EQ(w.Text(Control::L_Result), "Checksum lu dans SHA256SUMS");
    }
    {
        const std::u16string sidecar = dir.Write("image.iso.sha1", Upper(kSha1) + "\n");
        fake::Window w;
        ASSERT_TRUE(w.TakeOutsideFile(image));
        EXPECT_EQ(w.Text(Control::E_Checksum), Upper(kSha1)); // the sidecar comes first
        EXPECT_EQ(w.Text(Control::L_Result), "Checksum lu dans image.iso.sha1");
        EXPECT_TRUE(w.services.lists.empty());
        fake::Window opened; // the sidecar itself named from outside
        ASSERT_TRUE(opened.TakeOutsideFile(sidecar));
        EXPECT_TRUE(opened.services.lists.empty());
        EXPECT_EQ(opened.controls.Text(Control::E_FileName), image);
        EXPECT_EQ(opened.Text(Control::E_Checksum), Upper(kSha1));
    }
}

namespace {

// A file address of the path, as a file manager puts it on the clipboard.
std::string FileAddress(std::string path) {
    std::string address = "file://";
#ifdef _WIN32
    address += "/";
    for (char& c : path)
        if (c == '\\')
            c = '/';
#endif
    for (const char c : path)
        address += c == ' ' ? std::string("%20") : std::string(1, c);
    return address;
}

} // namespace

// A path pasted in double quotes, or as a file address, names its file: it may be checked, and
// the verdict names it.
TEST(TypedPaths, QuotedPathsAndFileAddressesNameTheirFile) {
    fake::TempDir dir;
    const std::string abc = U8(dir.Write("abc.txt", "abc"));
    for (const std::string& typed :
         {"\"" + abc + "\"", "  \"" + abc + "\"\r\n", FileAddress(abc)}) {
        fake::Window w;
        w.Type(Control::E_Checksum, kSha256);
        w.Type(Control::E_FileName, typed);
        ASSERT_TRUE(w.controls.Enabled(Control::B_Check)) << typed;
        ASSERT_TRUE(w.Check()) << typed;
        EXPECT_EQ(w.Text(Control::L_Result),
                  "L'empreinte SHA-256 du fichier abc.txt, correspond bien au CheckSum entré.")
            << typed;
        EXPECT_TRUE(w.services.errors.empty()) << typed;
    }
}

// In a list, a 128-digit entry without a tag is tried as SHA-512 and BLAKE2b-512 in one read,
// and its row names the one that matched; a folder named in a list is said to be one, on every
// system alike.
TEST(ListCheck, UntaggedEntriesTriedBothWaysAndFoldersNamedSo) {
    fake::TempDir dir;
    dir.Write("a.iso", "abc");
    dir.Write("b.iso", "abc");
    std::filesystem::create_directory(dir.path() / "dossier");
    const std::u16string listPath =
        dir.Write("b2sums.txt", kBlake2b + "  a.iso\n" + kSha512 + "  b.iso\n" +
                                    OneDigitOff(kSha512) + "  a.iso\n" + kSha512 + "  dossier\n");
    const digest::OutsideFileUse use = digest::UseOfOutsideFile(listPath);
    ASSERT_EQ(use.kind, digest::OutsideFileUse::Kind::WholeList);
    fake::ListView view;
    behaviour::ListWindow window(view);
    window.Check(use.list, {2, false});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window.checking() && std::chrono::steady_clock::now() < end) {
        window.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    window.Tick();
    ASSERT_FALSE(window.checking());
    namespace words = behaviour::list_texts;
    const std::vector<std::u16string> rows = {
        words::ResultText(window.states()[0]), words::ResultText(window.states()[1]),
        words::ResultText(window.states()[2]), words::ResultText(window.states()[3])};
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Correspond (BLAKE2b-512)",
                                                 u"Correspond (SHA-512)", u"Ne correspond pas",
                                                 u"Illisible : c'est un dossier, pas un fichier"}));
    EXPECT_EQ(words::ReportLine(u"dossier", window.states()[3]),
              u"dossier : illisible (c'est un dossier, pas un fichier)");
    EXPECT_EQ(words::ReportLine(u"a.iso", window.states()[0]), u"a.iso : correspond (BLAKE2b-512)");
}
