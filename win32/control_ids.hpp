#pragma once
// The main window's controls as child-window identifiers, in their creation order. The probe
// that reads the running window from another process finds each control by this number.
namespace win32 {

enum ControlId : int {
    I_Title = 101,
    L_Title,
    L_InputCheckSum,
    B_OpenFile,
    L_FileName,
    I_Match,
    I_NoMatch,
    Label3,
    L_Result,
    I_NotHashMd5,
    L_NotHashMd5,
    L_copy,
    B_Copy,
    RB_Check,
    RB_Calc,
    E_Checksum,
    E_FileName,
    P_Buttons,
    B_Check,
    B_Close,
    E_FileHash,
    CB_Upcase,
};

// The entries of the context menu PM_Edition; the separators NHide and N4 carry no command.
enum MenuId : int {
    PA_Undo = 201,
    PA_Cut = 203,
    PA_Copy,
    PA_Paste,
    PA_SelectAll = 207,
};

// The window class of the main window, which the probe looks for.
inline constexpr const wchar_t* MainWindowClass = L"TF_Main";

// The list window: its class and its controls, by the names they have on Linux.
namespace list {
inline constexpr const wchar_t* WindowClass = L"F_ListCheck";
enum ControlId : int {
    L_Signature = 301,
    LV_Entries,
    L_Reading,
    PB_List,
    L_Summary,
    B_CopyReport,
    B_Close,
    B_Cancel,
    B_ImportKey,
    B_TrustedKeys,
};
} // namespace list

// The creation window: its class and its controls, by the names they have on Linux.
namespace creation {
inline constexpr const wchar_t* WindowClass = L"F_ListCreation";
enum ControlId : int {
    CB_Algorithm = 401,
    CB_Form,
    E_ListName,
    E_ListFolder,
    B_ChooseFolder,
    CB_IncludeHidden,
    B_Start,
    LV_Files,
    PB_Creation,
    L_Rate,
    L_TimeLeft,
    L_Summary,
    L_Saved,
    B_Save,
    B_Copy,
    B_Close,
    B_Cancel,
    L_Algorithm,
    L_Form,
    L_ListName,
    L_ListFolder,
};
} // namespace creation

// The trusted keys' window: its class and its controls, by the names they have on Linux.
namespace keys {
inline constexpr const wchar_t* WindowClass = L"F_Keys";
enum ControlId : int {
    L_Keys = 501,
    LV_Keys,
    L_Keyrings,
    B_ImportKey,
    B_RemoveKey,
    B_Close,
};
} // namespace keys

// The part compute mode's open-file dialog adds to the system's: its one button.
namespace open_dialog {
enum ControlId : int {
    B_ChooseFolder = 501,
};
} // namespace open_dialog

} // namespace win32
