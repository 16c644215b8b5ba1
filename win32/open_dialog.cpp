#include "win32/open_dialog.hpp"

#include "behaviour/main_texts.hpp"
#include "win32/control_ids.hpp"
#include "win32/wide.hpp"

#include <algorithm>
#include <commdlg.h>
#include <cwchar>

namespace win32 {

namespace {

// Room for the paths of many files chosen at once.
constexpr std::size_t kNameRoom = 32768;

OPENFILENAMEW DialogSettings(HWND owner, std::vector<wchar_t>& name, const std::wstring& last,
                             bool lastWasFolder) {
    if (!lastWasFolder)
        last.copy(name.data(), std::min(last.size(), name.size() - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    if (lastWasFolder)
        dialog.lpstrInitialDir = last.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    return dialog;
}

// The part added below the dialog's own controls, as the system reads a dialog template from
// memory: the part itself, then its one button, in dialog units, each aligned on 4 bytes.
class AddedPart {
  public:
    AddedPart() {
        const std::wstring caption = Wide(behaviour::main_texts::kChooseThisFolder);
        DLGTEMPLATE part{};
        part.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT;
        part.cdit = 1;
        part.cx = 120;
        part.cy = 20;
        Add(&part, sizeof part);
        AddWords({0, 0, 0, 8}); // no menu, the usual class, no title; 8 points
        AddText(L"MS Shell Dlg");
        Align();
        DLGITEMTEMPLATE button{};
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        button.x = 4;
        button.y = 2;
        button.cx = 100;
        button.cy = 14;
        button.id = static_cast<WORD>(open_dialog::B_ChooseFolder);
        Add(&button, sizeof button);
        AddWords({0xFFFF, 0x0080}); // a button
        AddText(caption.c_str());
        AddWords({0}); // no creation data
    }
    // The template, as the system takes it from the dialog's settings: it starts on 4 bytes.
    HINSTANCE Handle() {
        aligned_.assign((words_.size() + 1) / 2, 0);
        std::copy(words_.begin(), words_.end(), reinterpret_cast<WORD*>(aligned_.data()));
        return reinterpret_cast<HINSTANCE>(aligned_.data());
    }

  private:
    void Add(const void* data, std::size_t size) {
        const auto* from = static_cast<const WORD*>(data);
        words_.insert(words_.end(), from, from + size / sizeof(WORD));
    }
    void AddWords(std::initializer_list<WORD> words) { words_.insert(words_.end(), words); }
    void AddText(const wchar_t* text) {
        for (; *text != L'\0'; ++text)
            words_.push_back(static_cast<WORD>(*text));
        AddWords({0});
    }
    void Align() {
        if (words_.size() % 2 != 0)
            AddWords({0});
    }
    std::vector<WORD> words_;
    std::vector<DWORD> aligned_;
};

// What the added button chose: the folder the dialog showed.
struct FolderChoice {
    std::wstring folder;
};

// The added part sized to the dialog's width, its button under the dialog's own at the right.
void PlaceAddedPart(HWND part) {
    const HWND dialog = GetParent(part);
    const HWND button = GetDlgItem(part, open_dialog::B_ChooseFolder);
    RECT client, cancel, own, partRect;
    GetClientRect(dialog, &client);
    GetWindowRect(part, &partRect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&partRect), 2);
    SetWindowPos(part, nullptr, 0, 0, client.right - partRect.left, partRect.bottom - partRect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
    MapWindowPoints(nullptr, part, reinterpret_cast<POINT*>(&cancel), 2);
    GetWindowRect(button, &own);
    MapWindowPoints(nullptr, part, reinterpret_cast<POINT*>(&own), 2);
    const int width = own.right - own.left;
    SetWindowPos(button, nullptr, cancel.right - width, own.top, width, own.bottom - own.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK AddedPartProc(HWND part, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(part, DWLP_USER,
                          reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData);
        return FALSE; // the focus stays on the file's name, where the dialog puts it
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
            PlaceAddedPart(part);
        return 0;
    case WM_COMMAND: {
        if (LOWORD(wParam) != open_dialog::B_ChooseFolder || HIWORD(wParam) != BN_CLICKED)
            return 0;
        const HWND dialog = GetParent(part);
        std::vector<wchar_t> folder(kNameRoom, L'\0');
        // Nothing for a place that is no folder of files (the computer, the network).
        if (SendMessageW(dialog, CDM_GETFOLDERPATH, folder.size(),
                         reinterpret_cast<LPARAM>(folder.data())) <= 1) {
            MessageBeep(MB_ICONWARNING);
            return 0;
        }
        reinterpret_cast<FolderChoice*>(GetWindowLongPtrW(part, DWLP_USER))->folder = folder.data();
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    }
    default:
        return 0;
    }
}

// The paths a dialog of several files gives: one full path, or the folder then each name.
std::vector<std::wstring> ChosenPaths(const std::vector<wchar_t>& name) {
    const std::wstring first = name.data();
    const wchar_t* next = name.data() + first.size() + 1;
    if (*next == L'\0')
        return {first};
    const std::wstring folder = first.ends_with(L'\\') ? first : first + L'\\';
    std::vector<std::wstring> paths;
    for (; *next != L'\0'; next += std::wcslen(next) + 1)
        paths.push_back(folder + next);
    return paths;
}

} // namespace

std::optional<std::wstring> OpenDialog::ChooseFile(HWND owner) {
    std::vector<wchar_t> name(kNameRoom, L'\0');
    OPENFILENAMEW dialog = DialogSettings(owner, name, lastChosen_, lastWasFolder_);
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    lastChosen_ = name.data();
    lastWasFolder_ = false;
    return lastChosen_;
}

std::vector<std::wstring> OpenDialog::ChooseFilesOrFolder(HWND owner) {
    std::vector<wchar_t> name(kNameRoom, L'\0');
    OPENFILENAMEW dialog = DialogSettings(owner, name, lastChosen_, lastWasFolder_);
    AddedPart part;
    FolderChoice choice;
    dialog.Flags |= OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    dialog.hInstance = part.Handle();
    dialog.lpfnHook = AddedPartProc;
    dialog.lCustData = reinterpret_cast<LPARAM>(&choice);
    if (GetOpenFileNameW(&dialog)) {
        std::vector<std::wstring> paths = ChosenPaths(name);
        lastChosen_ = paths.front();
        lastWasFolder_ = false;
        return paths;
    }
    if (choice.folder.empty())
        return {};
    lastChosen_ = choice.folder;
    lastWasFolder_ = true;
    return {choice.folder};
}

} // namespace win32
