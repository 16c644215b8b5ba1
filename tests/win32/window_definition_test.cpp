// The running window read from another process: every control's class, place, size, text and
// state once shown (verify mode), at 96 and at 144 dpi; the window's frame, place and tab order.
#include "probe.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace win32;

enum class Width { Fixed, OfText, OfTextKeepRight };

struct Expected {
    ControlId id;
    const wchar_t* windowClass;
    int left, top, width, height;
    Width sizing;
    bool visible, enabled;
    const wchar_t* text;
};

// clang-format off
const Expected controls[] = {
    {I_Title, L"Static", 0, 0, 587, 64, Width::Fixed, true, true, L""},
    // The width of the text shown in verify mode, longer than the definition's.
    {L_Title, L"Static", 8, 19, 437, 24, Width::OfText, true, true,
     L"V\u00e9rification de l'empreinte MD5 d'un fichier"},
    {L_InputCheckSum, L"Static", 24, 102, 245, 14, Width::Fixed, true, true,
     L"Entrez le checksum MD5 du fichier d'origine"},
    {B_OpenFile, L"Button", 553, 173, 23, 22, Width::Fixed, true, true, L""},
    {L_FileName, L"Static", 24, 157, 202, 14, Width::OfText, true, true,
     L"Fichier dont l'empreinte MD5 est \u00e0 v\u00e9rifier"},
    {I_Match, L"Static", 450, 306, 96, 96, Width::Fixed, false, true, L""},
    {I_NoMatch, L"Static", 450, 306, 96, 96, Width::Fixed, false, true, L""},
    {Label3, L"Static", 24, 249, 119, 14, Width::OfText, true, true, L"Empreinte MD5 du fichier"},
    {L_Result, L"Static", 24, 306, 409, 96, Width::Fixed, true, true, L""},
    {I_NotHashMd5, L"Static", 557, 122, 16, 16, Width::Fixed, false, true, L""},
    {L_NotHashMd5, L"Static", 275, 102, 271, 11, Width::Fixed, false, true,
     L"Attendu : 32, 40, 56, 64, 96 ou 128 chiffres hexa !"},
    {L_copy, L"Static", 462, 408, 117, 14, Width::OfTextKeepRight, true, true,
     L"\u00a9 2026 \u00c9quipe empreinte"},
    {B_Copy, L"Button", 553, 265, 23, 22, Width::Fixed, true, false, L""},
    {RB_Check, L"Button", 24, 70, 165, 17, Width::Fixed, true, true, L"V\u00e9rifier une empreinte"},
    {RB_Calc, L"Button", 244, 70, 165, 17, Width::Fixed, true, true, L"Calculer une empreinte"},
    {E_Checksum, L"Edit", 24, 119, 522, 22, Width::Fixed, true, true, L""},
    {E_FileName, L"Edit", 24, 173, 522, 22, Width::Fixed, true, true, L""},
    {P_Buttons, L"Static", 0, 423, 587, 41, Width::Fixed, true, true, L""},
    {B_Check, L"Button", 376, 8, 75, 25, Width::Fixed, true, false, L"V\u00e9rifier"},
    {B_Close, L"Button", 474, 8, 75, 25, Width::Fixed, true, true, L"Fermer"},
    {E_FileHash, L"Edit", 24, 267, 522, 18, Width::Fixed, true, true, L""},
    {CB_Upcase, L"Button", 24, 221, 485, 17, Width::Fixed, true, true,
     L"Afficher l'empreinte MD5 en majuscule"},
};
// clang-format on

int Scaled(int pixels, int dpi) {
    return MulDiv(pixels, dpi, 96);
}

void ExpectDefinition(const probe::Program& program, int dpi) {
    for (const Expected& e : controls) {
        SCOPED_TRACE(testing::Message() << "control " << e.id << " at " << dpi << " dpi");
        const probe::ControlState state = program.Read(e.id);
        EXPECT_EQ(state.windowClass, e.windowClass);
        if (e.sizing != Width::OfTextKeepRight) {
            EXPECT_EQ(state.rect.left, Scaled(e.left, dpi));
        }
        EXPECT_EQ(state.rect.top, Scaled(e.top, dpi));
        EXPECT_EQ(state.rect.bottom - state.rect.top, Scaled(e.height, dpi));
        const int width = state.rect.right - state.rect.left;
        if (e.sizing == Width::Fixed) {
            EXPECT_EQ(width, Scaled(e.width, dpi));
        } else {
            // The box follows its text, whose width depends on the font the system draws it
            // with: near the width the definition gives.
            EXPECT_NEAR(width, Scaled(e.width, dpi), Scaled(e.width, dpi) / 5);
        }
        if (e.sizing == Width::OfTextKeepRight) {
            EXPECT_EQ(state.rect.right, Scaled(579, dpi));
        }
        EXPECT_EQ(state.visible, e.visible);
        EXPECT_EQ(state.enabled, e.enabled);
        if (e.text != nullptr) {
            EXPECT_EQ(state.text, e.text);
        }
    }
}

void ExpectFrame(const probe::Program& program, int dpi) {
    const HWND window = program.Window();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scaled(587, dpi));
    EXPECT_EQ(client.bottom, Scaled(464, dpi));
    const auto style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "never maximized";
    EXPECT_FALSE(style & WS_THICKFRAME) << "never resized";
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);
    EXPECT_STREQ(caption, L"Calcul ou contr\u00f4le d'un Checksum MD5");
    // Centred in the work area of the primary monitor.
    RECT work, frame;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &frame);
    EXPECT_NEAR(frame.left - work.left, work.right - frame.right, 1);
    EXPECT_NEAR(frame.top - work.top, work.bottom - frame.bottom, 1);
}

TEST(WindowDefinition, ControlsAt96Dpi) {
    probe::Program program;
    ExpectFrame(program, 96);
    ExpectDefinition(program, 96);
    // The digest field: no border, read-only, out of the tab order.
    const auto hash = program.Read(E_FileHash);
    EXPECT_TRUE(hash.style & ES_READONLY);
    EXPECT_FALSE(hash.style & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongW(program.Control(E_FileHash), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(SendMessageW(program.Control(RB_Check), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(program.Control(RB_Calc), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(program.Control(CB_Upcase), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(program.Close(), 0);
}

TEST(WindowDefinition, ControlsAt144Dpi) {
    const probe::SystemDpi dpi(144);
    probe::Program program;
    ExpectFrame(program, 144);
    ExpectDefinition(program, 144);
    probe::SaveScreenshot(program.Window(), L"window-144dpi.png");
}

// Focus starts on the selected mode button; Tab visits the fields, the check box and the
// enabled push buttons, and comes back; never the digest field or the speed buttons.
TEST(WindowDefinition, TabOrder) {
    probe::Program program;
    program.Activate();
    EXPECT_EQ(program.Focus(), program.Control(RB_Check));
    for (ControlId next : {E_Checksum, E_FileName, CB_Upcase, B_Close, RB_Check}) {
        probe::PressKey(VK_TAB);
        probe::WaitFor([&] { return program.Focus() == program.Control(next); }, 3000);
        EXPECT_EQ(program.Focus(), program.Control(next)) << "expected control " << next;
    }
    probe::PressKey(VK_TAB, false, true);
    probe::WaitFor([&] { return program.Focus() == program.Control(B_Close); }, 3000);
    EXPECT_EQ(program.Focus(), program.Control(B_Close)) << "Shift+Tab goes back";
    // Enter in a field and Escape press nothing and leave the window open.
    probe::PressKey(VK_TAB);
    probe::PressKey(VK_TAB);
    probe::WaitFor([&] { return program.Focus() == program.Control(E_Checksum); }, 3000);
    EXPECT_EQ(program.Focus(), program.Control(E_Checksum));
    probe::PressKey(VK_ESCAPE);
    probe::PressKey(VK_RETURN);
    program.Settle();
    EXPECT_TRUE(IsWindowVisible(program.Window()));
    probe::SaveScreenshot(program.Window(), L"window-96dpi.png");
}

} // namespace
