// The program file's resources, as Windows reads them: in the window empreinte.exe, and in the
// probe file-md5.exe, compiled from the same script and manifest.
#include "empreinte_version.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Checks the version block, icon group and manifest embedded in a built program, through the
// Windows resource calls. ProgramFile() builds a path from the folder of the running test, so the
// build's folder names are relative to that and not to the current directory. The fixture loads
// the version block before each test, and the version test queries that copy. The icon and
// manifest test maps the file itself and doesn't use the fixture's copy.
std::wstring ProgramFile(const char* folder, const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // Keeps the last separator: "C:\t\a.exe" becomes "C:\t\", ready for the folder to be appended.
    path.erase(path.find_last_of(L"\\/") + 1);
    for (const char* c = folder; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path + L"\\" + name;
}

// Each program file that carries the resources.
std::wstring Probe() {
    const std::string which = testing::UnitTest::GetInstance()->current_test_info()->value_param();
#ifdef EMPREINTE_PROGRAM_FOLDER
    if (which == "empreinte")
        return ProgramFile(EMPREINTE_PROGRAM_FOLDER, L"empreinte.exe");
#endif
    return ProgramFile(EMPREINTE_PROBE_FOLDER, L"file-md5.exe");
}

// Holds the version block for one test. VerQueryValueW hands back pointers into info_, so info_
// must not be resized while they are in use.
class ProbeResources : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        const DWORD size = GetFileVersionInfoSizeW(Probe().c_str(), nullptr);
        // A size of 0 means the call failed; a fatal failure in SetUp keeps the test body from
        // running on an empty block.
        ASSERT_GT(size, 0u) << "no version information";
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(Probe().c_str(), 0, size, info_.data()));
    }
    std::wstring Text(const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        // The key joins language and code page in hexadecimal: 040C, then 04E4, which is 1252. It
        // must agree with the Translation pair checked below, or each lookup gives "(none)".
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040C04E4\\") + name;
        if (!VerQueryValueW(info_.data(), key.c_str(), &value, &length) || length == 0)
            return L"(none)";
        // For strings the length counts characters with the closing null, which is dropped here;
        // the test for 0 above keeps the subtraction from wrapping round.
        return std::wstring(static_cast<const wchar_t*>(value), length - 1);
    }
    std::vector<unsigned char> info_;
};

TEST_P(ProbeResources, VersionInformation) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (19u << 16) | 122u);
    EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    // The mask tells which flag bits are meaningful, so the others are left out of the comparison.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "neither debug nor pre-release";
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes, so this also requires exactly one language and code page pair; two
    // would give 8 instead of 4.
    ASSERT_EQ(length, sizeof(Translation));
    EXPECT_EQ(translation->language, 0x040C) << "French (France)";
    EXPECT_EQ(translation->codePage, 1252);

    EXPECT_EQ(Text(L"FileVersion"), L"1.0.19.122");
    EXPECT_EQ(Text(L"ProductVersion"), L"1.0");
    EXPECT_EQ(Text(L"FileDescription"), L"V\u00e9rification ou calcule d'un checksum MD5");
    EXPECT_EQ(Text(L"Comments"), L"Calcul du checksum MD5");
    for (const wchar_t* name : {L"CompanyName", L"LegalCopyright", L"InternalName",
                                L"OriginalFilename", L"ProductName", L"ProgramID"})
        EXPECT_NE(Text(name), L"(none)") << "no " << static_cast<const void*>(name);
}

// MAINICON with its five sizes, and the manifest's settings, read from the file's resources.
TEST_P(ProbeResources, IconAndManifest) {
    // Mapped as data, the file's resources can be read without running any of its code.
    const HMODULE probe = LoadLibraryExW(Probe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(probe, nullptr);
    const HRSRC group = FindResourceW(probe, L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr) << "no MAINICON";
    // Only the start of the group is described: the count is its third word, and the entries after
    // it aren't read.
    struct GroupHeader {
        WORD reserved, type, count;
    };
    const auto* header = static_cast<const GroupHeader*>(LockResource(LoadResource(probe, group)));
    EXPECT_EQ(header->count, 5) << "256, 128, 64, 32 and 16 pixels";

    // Type 24 is RT_MANIFEST, and 1 is the identifier under which Windows looks for a program's
    // own manifest.
    const HRSRC manifest = FindResourceW(probe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr) << "no manifest";
    // The resource has no closing null to rely on, hence the explicit size. The string is a copy
    // of the mapped bytes.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(probe, manifest))),
                           SizeofResource(probe, manifest));
    // Searched for as exact text: other spacing, quotes or attribute order in the manifest fails
    // even where the XML means the same.
    for (const char* setting :
         {"<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">True/PM",
          "PerMonitorV2", "level=\"asInvoker\" uiAccess=\"false\"",
          "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""})
        EXPECT_NE(text.find(setting), std::string::npos) << setting;
    FreeLibrary(probe);
}

#ifdef EMPREINTE_PROGRAM_FOLDER
INSTANTIATE_TEST_SUITE_P(ProgramFiles, ProbeResources,
                         testing::Values(std::string("empreinte"), std::string("file_md5")));
#else
// Without EMPREINTE_PROGRAM_FOLDER, Probe() can name only file-md5.exe, so a single parameter is
// given.
INSTANTIATE_TEST_SUITE_P(ProgramFiles, ProbeResources, testing::Values(std::string("file_md5")));
#endif

} // namespace
