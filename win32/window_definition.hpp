#pragma once
#include "win32/control_ids.hpp"

#include <span>
#include <windows.h>

namespace win32 {

// Which font a control is drawn with; every height is in pixels at 96 dpi.
enum class FontKind { Normal, Title, Result, Digest };
int FontPixels(FontKind kind);

// How a label's box follows its text; ToTextAtLeast keeps its defined width, wider for a text
// that needs more.
enum class Sizing { Fixed, ToTextKeepLeft, ToTextKeepRight, ToTextAtLeast };

// A control of the main window as the definition sets it up: place and size at 96 dpi in its
// parent's client area, the system class, styles, first text and font.
struct ControlDefinition {
    ControlId id;
    const wchar_t* name;
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
    ControlId parent; // 0: the window itself
    int left, top, width, height;
    const wchar_t* text;
    FontKind font = FontKind::Normal;
    Sizing sizing = Sizing::Fixed;
};

// Every control, in creation order.
std::span<const ControlDefinition> Controls();
const ControlDefinition& Definition(ControlId id);

// The window's own settings.
inline constexpr int ClientWidth = 587;
inline constexpr int ClientHeight = 464;
inline constexpr const wchar_t* Caption = L"Calcul ou contr\u00f4le d'un Checksum MD5";
inline constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Stacking of the children, top first: the focusable controls in tab order, then the labels,
// pictures and speed buttons, each later one over the earlier ones.
std::span<const ControlId> StackingTopFirst();

// The hints shown as tooltips, with the keys that do the same.
inline constexpr const wchar_t* OpenFileHint =
    L"Ouvre la boite de dialogue de s\u00e9lection de fichier (Ctrl+O)";
inline constexpr const wchar_t* CopyDigestHint =
    L"Copie la signature md5 dans le presse-papiers (Ctrl+Maj+C)";

} // namespace win32
