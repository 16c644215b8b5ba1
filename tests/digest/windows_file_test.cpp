// The digest core on Windows' own file interface: the existence rules, the sharing of an open
// file with other programs, failed reads, long paths, names of any script, and the probe's wide
// command line.
#include "digest/digest_error.hpp"
#include "digest/file_exists.hpp"
#include "digest/file_md5.hpp"
#include "digest/native_path.hpp"
#include "digest/read_hook.hpp"
#include "test_support.hpp"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <tuple>
#include <windows.h>

using namespace digest;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string kAbc = "900150983cd24fb0d6963f7d28e17f72";

bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring W(const fs::path& path) {
    return path.wstring();
}

// A program of the build, from the folder of this test program.
fs::path Program(const char* folderFromTests, const char* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / folderFromTests / name;
}

// Another program running: its input and output are pipes of ours.
class Child {
  public:
    Child(const fs::path& program, const std::wstring& arguments) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        CreatePipe(&childIn, &input_, &inherit, 0);
        CreatePipe(&output_, &childOut, &inherit, 0);
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
        PROCESS_INFORMATION process{};
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &process);
        CloseHandle(childIn);
        CloseHandle(childOut);
        if (started_) {
            process_ = process.hProcess;
            CloseHandle(process.hThread);
        }
    }
    ~Child() {
        EndInput();
        if (process_) {
            WaitForSingleObject(process_, 10000);
            CloseHandle(process_);
        }
        CloseHandle(output_);
    }
    bool started() const { return started_; }
    // Its output up to the first line end, or to its end.
    std::string ReadLine() {
        std::string line;
        char c;
        DWORD got = 0;
        while (ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            line += c;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    void EndInput() {
        if (input_)
            CloseHandle(std::exchange(input_, nullptr));
    }

  private:
    HANDLE input_ = nullptr, output_ = nullptr, process_ = nullptr;
    bool started_ = false;
};

// The file held open by another program that shares it with no one, while alive.
class HeldElsewhere {
  public:
    explicit HeldElsewhere(const fs::path& file)
        : child_(Program(".", "hold-file.exe"), L"\"" + W(file) + L"\"") {
        held_ = child_.started() && child_.ReadLine() == "held";
    }
    bool held() const { return held_; }

  private:
    Child child_;
    bool held_ = false;
};

std::string OpenMessage(const fs::path& file, const std::string& systemText) {
    return "Impossible d'ouvrir le fichier \"" + U8(PathOf(file)) + "\". " + systemText;
}

struct Failure {
    std::string message;
    int code = 0;
};

Failure FailureOf(const std::u16string& path, ReadObserver* observer = nullptr) {
    try {
        FileMd5(path, observer);
    } catch (const FileError& error) {
        return {U8(error.message()), error.errorNumber()};
    }
    return {"(no error)", 0};
}

// What the table of IsExistingFile says of each situation.
TEST(IsExistingFile, AsTheTableSays) {
    TempDir dir;
    const auto file = dir.Write("fichier.txt", "abc");
    const auto held = dir.Write("tenu.bin", "abc");
    fs::create_directory(dir.path() / "dossier");
    const std::pair<fs::path, bool> cases[] = {
        {file, true},
        {dir.Write("vide", ""), true},
        {dir.path() / "dossier", false},
        {dir.path() / "absent.txt", false},              // ERROR_FILE_NOT_FOUND
        {dir.path() / "absent" / "fichier.txt", false},  // ERROR_PATH_NOT_FOUND
        {dir.path() / "fichier.txt" / "dessous", false}, // a file taken for a folder
        {dir.path() / "nom<invalide>?.txt", false},      // ERROR_INVALID_NAME
        {held, true},                                    // held without sharing: still there
    };
    HeldElsewhere holder(held);
    ASSERT_TRUE(holder.held());
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(IsExistingFile(PathOf(path)), exists) << path.string();
    EXPECT_FALSE(IsExistingFile(u""));
    EXPECT_FALSE(IsExistingFile(PathOf(file) + u'\0' + u"x")) << "a U+0000 inside";
}

// Reparse points: only an open through the link decides.
TEST(IsExistingFile, LinksDecideByTheirTarget) {
    TempDir dir;
    const auto file = dir.Write("fichier.txt", "abc");
    const auto held = dir.Write("tenu.bin", "abc");
    fs::create_directory(dir.path() / "dossier");
    const std::tuple<const char*, fs::path, DWORD, bool> cases[] = {
        {"lien-fichier", file, 0, true},
        {"lien-dossier", dir.path() / "dossier", SYMBOLIC_LINK_FLAG_DIRECTORY, false},
        {"lien-perdu", dir.path() / "parti.txt", 0, false},
        {"lien-tenu", held, 0, true}, // ERROR_SHARING_VIOLATION
    };
    for (const auto& [name, target, flags, exists] : cases) {
        // wine says yes to CreateSymbolicLinkW and makes nothing: the link is looked for too.
        const fs::path link = dir.path() / name;
        const DWORD attributes = CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), flags)
                                     ? GetFileAttributesW(W(link).c_str())
                                     : INVALID_FILE_ATTRIBUTES;
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            GTEST_SKIP() << "no symbolic link can be made here (wine makes none; Windows "
                            "needs the developer mode or the right to make them)";
    }
    HeldElsewhere holder(held);
    ASSERT_TRUE(holder.held());
    for (const auto& [name, target, flags, exists] : cases)
        EXPECT_EQ(IsExistingFile(PathOf(dir.path() / name)), exists) << name;
}

// Another program holds the file without sharing it: it exists, but cannot be digested, and
// the message says why in the system's words.
TEST(FileMd5, FileHeldByAnotherProgramWithoutSharing) {
    TempDir dir;
    const auto file = dir.Write("tenu.iso", "abc");
    {
        HeldElsewhere holder(file);
        ASSERT_TRUE(holder.held());
        EXPECT_TRUE(IsExistingFile(PathOf(file)));
        const Failure failure = FailureOf(PathOf(file));
        EXPECT_EQ(failure.code, ERROR_SHARING_VIOLATION);
        if (UnderWine() || PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH) {
            EXPECT_EQ(failure.message,
                      OpenMessage(file, UnderWine() ? "Sharing violation"
                                                    : "The process cannot access the file "
                                                      "because it is being used by another "
                                                      "process"));
        }
    }
    EXPECT_EQ(U8(FileMd5(PathOf(file))), kAbc) << "free again";
}

// While the digest reads, others may read and write the file, but neither delete nor rename it.
class TriesOthers : public ReadObserver {
  public:
    explicit TriesOthers(fs::path file) : file_(std::move(file)) {}
    void Opened(std::uint64_t) override {
        const HANDLE writer = CreateFileW(W(file_).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        mayWrite = writer != INVALID_HANDLE_VALUE;
        if (mayWrite)
            CloseHandle(writer);
        mayDelete = DeleteFileW(W(file_).c_str()) != FALSE;
        mayRename =
            MoveFileW(W(file_).c_str(), W(file_.parent_path() / "renomme.bin").c_str()) != FALSE;
        const HANDLE exclusive = CreateFileW(W(file_).c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        mayHoldAlone = exclusive != INVALID_HANDLE_VALUE;
        if (mayHoldAlone)
            CloseHandle(exclusive);
    }
    bool Read(std::uint64_t) override { return true; }
    bool mayWrite = false, mayDelete = true, mayRename = true, mayHoldAlone = true;

  private:
    fs::path file_;
};

TEST(FileMd5, OthersMayReadAndWriteButNeitherDeleteNorRename) {
    TempDir dir;
    const auto file = dir.Write("partage.bin", "abc");
    TriesOthers others(file);
    EXPECT_EQ(U8(FileMd5(PathOf(file), &others)), kAbc);
    EXPECT_TRUE(others.mayWrite);
    EXPECT_FALSE(others.mayDelete);
    EXPECT_FALSE(others.mayRename);
    EXPECT_FALSE(others.mayHoldAlone);
    EXPECT_TRUE(fs::exists(file));
}

// A disk error on the second read.
std::atomic<int> gReads{0};
bool FailsOnTheSecondRead(NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    if (++gReads == 2) {
        SetLastError(ERROR_CRC);
        return false;
    }
    return ReadFile(file, buffer, size, got, nullptr) != FALSE;
}

// Nothing of the file stays open: it can then be opened with no sharing at all.
bool OpensAlone(const fs::path& file) {
    const HANDLE alone = CreateFileW(W(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (alone == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(alone);
    return true;
}

TEST(FileMd5, AFailedReadRaisesTheReadErrorAndClosesTheFile) {
    TempDir dir;
    const auto file = dir.Write("disque.bin", RandomBytes(100000));
    gReads = 0;
    const ReadFunction before = SetReadFunction(&FailsOnTheSecondRead);
    const Failure failure = FailureOf(PathOf(file));
    SetReadFunction(before);
    EXPECT_EQ(failure.code, ERROR_CRC);
    EXPECT_EQ(
        failure.message.rfind("Impossible de lire le fichier \"" + U8(PathOf(file)) + "\". ", 0),
        0u)
        << failure.message;
    EXPECT_NE(failure.message.back(), '.') << "the full stop is the error box's to add";
    EXPECT_TRUE(OpensAlone(file));
    EXPECT_EQ(U8(FileMd5(PathOf(file))), Md5sumOf(file));
    EXPECT_TRUE(OpensAlone(file));
}

// A folder path longer than MAX_PATH, made through the long form.
fs::path DeepFolder(const fs::path& root) {
    fs::path folder = root;
    for (int depth = 0; folder.wstring().size() <= MAX_PATH + 40; ++depth) {
        folder /= L"dossier-" + std::to_wstring(depth) + L"-\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
        const std::wstring longForm = L"\\\\?\\" + folder.wstring();
        if (!CreateDirectoryW(longForm.c_str(), nullptr))
            return {};
    }
    return folder;
}

TEST(FileMd5, PathsLongerThanMaxPath) {
    TempDir dir;
    const fs::path folder = DeepFolder(dir.path());
    ASSERT_FALSE(folder.empty());
    const fs::path file = folder / L"long.bin";
    const HANDLE created = CreateFileW((L"\\\\?\\" + W(file)).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(created, "abc", 3, &written, nullptr);
    CloseHandle(created);

    ASSERT_GT(W(file).size(), std::size_t{MAX_PATH});
    EXPECT_TRUE(IsExistingFile(PathOf(file)));
    EXPECT_FALSE(IsExistingFile(PathOf(folder)));
    EXPECT_EQ(U8(FileMd5(PathOf(file))), kAbc);
    // The message names the path as the user knows it, without the long form.
    const Failure missing = FailureOf(PathOf(folder / L"absent.bin"));
    EXPECT_EQ(missing.message.rfind(OpenMessage(folder / L"absent.bin", ""), 0), 0u)
        << missing.message;
    // Relative to a current folder that is itself long.
    const fs::path previous = fs::current_path();
    if (SetCurrentDirectoryW((L"\\\\?\\" + W(dir.path())).c_str())) {
        const std::u16string relative = PathOf(fs::relative(file, dir.path()));
        EXPECT_EQ(U8(FileMd5(relative)), kAbc);
        SetCurrentDirectoryW(W(previous).c_str());
    }
    // Too long for the temporary folder's own removal.
    DeleteFileW((L"\\\\?\\" + W(file)).c_str());
    for (fs::path inner = folder; inner != dir.path(); inner = inner.parent_path())
        RemoveDirectoryW((L"\\\\?\\" + W(inner)).c_str());
}

// UTF-16 names straight to the system: characters that no ANSI code page holds, and one beyond
// the BMP.
TEST(FileMd5, NamesOfAnyScript) {
    TempDir dir;
    for (const std::u16string& name : {std::u16string(u"Ελληνικά-日本語-\U0001F600.bin"),
                                       std::u16string(u"caf\u00e9 \u0416.bin")}) {
        const fs::path file = dir.path() / fs::path(name);
        {
            std::ofstream out(file, std::ios::binary);
            out << "abc";
        }
        ASSERT_TRUE(fs::exists(file)) << U8(name);
        EXPECT_TRUE(IsExistingFile(PathOf(file))) << U8(name);
        EXPECT_EQ(U8(FileMd5(PathOf(file))), kAbc) << U8(name);
    }
}

// The probe takes its names from the wide command line: a name beyond the ANSI code page
// reaches its file, in the program's own process.
TEST(Probe, ReachesAnyNameFromItsCommandLine) {
    TempDir dir;
    const fs::path file = dir.path() / fs::path(u"Ελληνικά-\U0001F600 nom.bin");
    {
        std::ofstream out(file, std::ios::binary);
        out << "a\r\nb\x1a"
               "c";
    }
    Child probe(Program(EMPREINTE_PROBE_FOLDER, "file-md5.exe"), L"\"" + W(file) + L"\"");
    ASSERT_TRUE(probe.started());
    EXPECT_EQ(probe.ReadLine(), Md5sumOf(file));
}

} // namespace
