/*
 * Holds the main window's layout as constant tables and hands out read-only views of them. One
 * table describes each control in creation order, the other lists the same controls by stacking
 * order, and the two are tied together only by control id. A control added to one must therefore
 * be added to the other. Nothing here creates a window or changes state, so the functions can be
 * called in any order.
 */
#include "win32/window_definition.hpp"

#include <array>
#include <stdexcept>

namespace win32 {

namespace {

// WS_CLIPSIBLINGS keeps overlapping siblings from painting over each other, as where L_Title lies
// on I_Title. Rows that must start hidden mask WS_VISIBLE out again.
constexpr DWORD Child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// Labels and pictures are drawn by the window; they take no input.
constexpr DWORD Graphic = Child | SS_OWNERDRAW;
// Without WS_TABSTOP, the Tab key passes these buttons by.
constexpr DWORD SpeedButton = Child | BS_OWNERDRAW;
// ES_AUTOHSCROLL lets a text run on past the width of the box.
constexpr DWORD Field = Child | WS_TABSTOP | ES_AUTOHSCROLL;

// clang-format off
constexpr std::array<ControlDefinition, 22> definitions{{
    {I_Title, L"I_Title", L"Static", Graphic, 0, {}, 0, 0, 587, 64, L""},
    {L_Title, L"L_Title", L"Static", Graphic, 0, {}, 8, 19, 310, 24,
     L"V\u00e9rification de l'empreinte MD5", FontKind::Title, Sizing::ToTextKeepLeft},
    {L_InputCheckSum, L"L_InputCheckSum", L"Static", Graphic, 0, {}, 24, 102, 245, 14,
     L"Entrez le checksum MD5 du fichier d'origine", FontKind::Normal, Sizing::ToTextAtLeast},
    {B_OpenFile, L"B_OpenFile", L"Button", SpeedButton, 0, {}, 553, 173, 23, 22, L""},
    {L_FileName, L"L_FileName", L"Static", Graphic, 0, {}, 24, 157, 202, 14,
     L"Fichier dont l'empreinte MD5 est \u00e0 calculer", FontKind::Normal,
     Sizing::ToTextKeepLeft},
    {I_Match, L"I_Match", L"Static", Graphic & ~WS_VISIBLE, 0, {}, 450, 306, 96, 96, L""},
    {I_NoMatch, L"I_NoMatch", L"Static", Graphic & ~WS_VISIBLE, 0, {}, 450, 306, 96, 96, L""},
    {Label3, L"Label3", L"Static", Graphic, 0, {}, 24, 249, 119, 14,
     L"Empreinte MD5 du fichier", FontKind::Normal, Sizing::ToTextKeepLeft},
    {L_Result, L"L_Result", L"Static", Graphic, 0, {}, 24, 306, 409, 96, L"",
     FontKind::Result},
    {I_NotHashMd5, L"I_NotHashMd5", L"Static", Graphic & ~WS_VISIBLE, 0, {}, 557, 122, 16, 16,
     L""},
    {L_NotHashMd5, L"L_NotHashMd5", L"Static", Graphic & ~WS_VISIBLE, 0, {}, 275, 102, 271, 11,
     L"Attendu : 32, 40, 56, 64, 96 ou 128 chiffres hexa !"},
    {L_copy, L"L_copy", L"Static", Graphic, 0, {}, 462, 408, 117, 14,
     L"\u00a9 2026 \u00c9quipe empreinte", FontKind::Normal, Sizing::ToTextKeepRight},
    {B_Copy, L"B_Copy", L"Button", SpeedButton | WS_DISABLED, 0, {}, 553, 265, 23, 22, L""},
    {RB_Check, L"RB_Check", L"Button", Child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0,
     {}, 24, 70, 165, 17, L"V\u00e9rifier une empreinte"},
    {RB_Calc, L"RB_Calc", L"Button", Child | BS_AUTORADIOBUTTON, 0, {}, 244, 70, 165, 17,
     L"Calculer une empreinte"},
    {E_Checksum, L"E_Checksum", L"Edit", Field | WS_GROUP, WS_EX_CLIENTEDGE, {}, 24, 119, 522,
     22, L""},
    {E_FileName, L"E_FileName", L"Edit", Field, WS_EX_CLIENTEDGE, {}, 24, 173, 522, 22, L""},
    // A container for the two push buttons: tabbing goes into it.
    {P_Buttons, L"P_Buttons", L"Static", Graphic | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, {}, 0,
     423, 587, 41, L""},
    {B_Check, L"B_Check", L"Button", Child | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
     P_Buttons, 376, 8, 75, 25, L"V\u00e9rifier"},
    {B_Close, L"B_Close", L"Button", Child | BS_PUSHBUTTON | WS_TABSTOP, 0, P_Buttons, 474, 8,
     75, 25, L"Fermer"},
    {E_FileHash, L"E_FileHash", L"Edit", (Field & ~WS_TABSTOP) | ES_READONLY | WS_GROUP, 0, {},
     24, 267, 522, 18, L"", FontKind::Digest},
    {CB_Upcase, L"CB_Upcase", L"Button", Child | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, {},
     24, 221, 485, 17, L"Afficher l'empreinte MD5 en majuscule"},
}};

// Too few entries would still compile, the rest being filled with zero ids, so keep the size and
// the list in step.
constexpr std::array<ControlId, 22> stacking{
    RB_Check, RB_Calc, E_Checksum, E_FileName, CB_Upcase, E_FileHash, P_Buttons,
    B_Copy, L_copy, L_NotHashMd5, I_NotHashMd5, L_Result, Label3, I_NoMatch, I_Match,
    L_FileName, B_OpenFile, L_InputCheckSum, L_Title, I_Title,
    // on P_Buttons
    B_Check, B_Close};
// clang-format on

} // namespace

int FontPixels(FontKind kind) {
    switch (kind) {
    case FontKind::Title:
        return 21;
    case FontKind::Result:
        return 15;
    case FontKind::Digest:
        return 12;
    case FontKind::Normal:
        break;
    }
    // Normal comes here, and so would a value outside the enumerators.
    return 11;
}

// The view stays valid for the whole run. P_Buttons comes before B_Check and B_Close because a
// parent must exist before its children.
std::span<const ControlDefinition> Controls() {
    return definitions;
}

// Searches the rows in order and returns a reference into the table, not a copy. For B_Close it
// stops at the twentieth row, whose 474, 8 counts from P_Buttons at 0, 423, hence 474, 431 in the
// window.
const ControlDefinition& Definition(ControlId id) {
    for (const ControlDefinition& d : definitions)
        if (d.id == id)
            return d;
    // Reached only for an id without a row; test a parent for 0 before looking it up.
    throw std::logic_error("no such control");
}

// Windows stacks siblings per parent, so the last two entries rank only against each other.
std::span<const ControlId> StackingTopFirst() {
    return stacking;
}

} // namespace win32
