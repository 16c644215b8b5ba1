#include "win32/list_creation_window.hpp"

#include "win32/clipboard.hpp"
#include "win32/control_ids.hpp"
#include "win32/dpi.hpp"
#include "win32/error_box.hpp"
#include "win32/table_keys.hpp"
#include "win32/wide.hpp"

#include <algorithm>
#include <shobjidl.h>

namespace win32 {

namespace {

namespace words = behaviour::creation_words;
using namespace creation;

constexpr UINT_PTR TickTimer = 1;
// Asks the question the last click raised, once that click is over.
constexpr UINT AskMessage = WM_APP + 1;
constexpr int ConfirmButton = 100;

RECT Client(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r;
}

} // namespace

ListCreationWindow::ListCreationWindow(HWND owner, std::vector<std::u16string> given,
                                       unsigned cores, std::function<void()> closed)
    : closed_(std::move(closed)), core_(*this, std::move(given), cores) {
    Create(owner);
}

ListCreationWindow::~ListCreationWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

void ListCreationWindow::Create(HWND owner) {
    RegisterWindowClass(WindowClass, ObjectWindowProc<ListCreationWindow>,
                        LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));

    dpi_ = WindowDpi(owner);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const SIZE outer = OuterSize({Scaled(640, dpi_), Scaled(520, dpi_)}, style, 0, dpi_);
    // Centred on its owner, inside the owner's work area.
    RECT around;
    GetWindowRect(owner, &around);
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int x = std::clamp<int>((around.left + around.right - outer.cx) / 2, work.left,
                                  std::max<int>(work.left, work.right - outer.cx));
    const int y = std::clamp<int>((around.top + around.bottom - outer.cy) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - outer.cy));
    CreateWindowExW(0, WindowClass, Wide(words::kTitle).c_str(), style, x, y, outer.cx, outer.cy,
                    owner, nullptr, GetModuleHandleW(nullptr), this);

    const auto child = [&](const wchar_t* cls, const std::u16string_view text, DWORD more, int id,
                           DWORD extended = 0) {
        return CreateWindowExW(extended, cls, Wide(text).c_str(), WS_CHILD | more, 0, 0, 0, 0,
                               window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
    };
    // In the tab order: the settings and "Créer", the rows, then the buttons, left to right. Each
    // caption comes just before its field, so that its access key goes to the field.
    algorithmLabel_ = child(L"Static", words::kAlgorithmLabel, WS_VISIBLE, L_Algorithm);
    algorithm_ = child(WC_COMBOBOXW, u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                       CB_Algorithm);
    formLabel_ = child(L"Static", words::kFormLabel, WS_VISIBLE, L_Form);
    form_ =
        child(WC_COMBOBOXW, u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, CB_Form);
    nameLabel_ = child(L"Static", words::kNameLabel, WS_VISIBLE, L_ListName);
    listName_ =
        child(L"Edit", u"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, E_ListName, WS_EX_CLIENTEDGE);
    folderLabel_ = child(L"Static", words::kFolderLabel, WS_VISIBLE, L_ListFolder);
    listFolder_ = child(L"Edit", u"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, E_ListFolder,
                        WS_EX_CLIENTEDGE);
    chooseFolder_ = child(L"Button", words::kChooseFolder, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                          B_ChooseFolder);
    includeHidden_ = child(L"Button", words::kIncludeHidden,
                           WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CB_IncludeHidden);
    start_ = child(L"Button", words::kStart, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, B_Start);
    list_ =
        child(WC_LISTVIEWW, words::kTableName,
              WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
              LV_Files);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    for (const auto& header : {words::kFileHeader, words::kStateHeader}) {
        std::wstring text = Wide(header);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = text.data();
        column.iSubItem = header == words::kFileHeader ? 0 : 1;
        SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column.iSubItem),
                     reinterpret_cast<LPARAM>(&column));
    }
    // Its text is no caption: assistive tools take it for the bar's name.
    bar_ = child(PROGRESS_CLASSW, words::kProgressName, WS_VISIBLE, PB_Creation);
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    rate_ = child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX, L_Rate);
    timeLeft_ = child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX | SS_RIGHT, L_TimeLeft);
    summary_ = child(L"Static", u"", SS_NOPREFIX, L_Summary);
    saved_ = child(L"Static", u"", SS_NOPREFIX | SS_PATHELLIPSIS, L_Saved);
    save_ = child(L"Button", words::kSave, WS_TABSTOP | BS_PUSHBUTTON, B_Save);
    copy_ = child(L"Button", words::kCopy, WS_TABSTOP | BS_PUSHBUTTON, creation::B_Copy);
    close_ = child(L"Button", words::kClose, WS_TABSTOP | BS_PUSHBUTTON, creation::B_Close);
    cancel_ = child(L"Button", words::kCancel, WS_TABSTOP | BS_PUSHBUTTON, B_Cancel);
    made_ = true;
    ShowSettings(firstSettings_);
    ApplyDpi(dpi_);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(start_);
}

void ListCreationWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const HFONT old = font_;
    font_ = CreateFontW(-Scaled(11, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Arial");
    for (HWND control = GetWindow(window_, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT))
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old != nullptr)
        DeleteObject(old);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, Scaled(200, dpi));
    Layout();
}

// Top to bottom: the settings, a caption at the left of each; the hidden files' box with
// "Créer" at its right; the rows taking what is left; the bar; the rate and the time left; the
// saved list's line; then the summary at the left and the buttons shown at the right.
void ListCreationWindow::Layout() {
    const auto s = [this](int pixels) { return Scaled(pixels, dpi_); };
    const RECT client = Client(window_);
    const int margin = s(10), line = s(16), gap = s(6), field = s(22), buttonHeight = s(25);
    const int width = client.right - margin * 2, caption = s(130);

    const HDC dc = GetDC(window_);
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    const auto measure = [dc](HWND control, RECT box, UINT format) {
        const int length = GetWindowTextLengthW(control);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
        DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | format);
        return box;
    };
    const auto buttonWidth = [&](HWND button) {
        return std::max<int>(s(75), measure(button, {}, DT_SINGLELINE).right + s(24));
    };

    int top = margin;
    const auto settingRow = [&](HWND label, HWND control, int controlWidth, int dropHeight) {
        MoveWindow(label, margin, top + (field - line) / 2, caption, line, TRUE);
        MoveWindow(control, margin + caption, top, controlWidth, field + dropHeight, TRUE);
        top += field + gap;
    };
    settingRow(algorithmLabel_, algorithm_, std::min(s(200), width - caption), s(120));
    settingRow(formLabel_, form_, std::max(0, width - caption), s(60));
    settingRow(nameLabel_, listName_, std::max(0, width - caption), 0);
    const int chooseWidth = buttonWidth(chooseFolder_);
    MoveWindow(chooseFolder_, client.right - margin - chooseWidth, top - (buttonHeight - field) / 2,
               chooseWidth, buttonHeight, TRUE);
    settingRow(folderLabel_, listFolder_, std::max(0, width - caption - chooseWidth - gap), 0);
    const int startWidth = buttonWidth(start_);
    MoveWindow(start_, client.right - margin - startWidth, top, startWidth, buttonHeight, TRUE);
    MoveWindow(includeHidden_, margin, top + (buttonHeight - line) / 2,
               std::max(0, width - startWidth - gap), line, TRUE);
    top += buttonHeight + gap;

    struct Placed {
        HWND button;
        int width;
    };
    std::vector<Placed> buttons;
    int right = client.right - margin;
    for (HWND button : {cancel_, close_, copy_, save_}) {
        if (!IsWindowVisible(button))
            continue;
        const int w = buttonWidth(button);
        right -= w + gap;
        buttons.push_back({button, w});
    }
    const int summaryWidth = std::max(0, right - margin);
    const int summaryHeight = static_cast<int>(
        measure(summary_, {0, 0, summaryWidth, 0}, DT_WORDBREAK | DT_NOPREFIX).bottom);
    SelectObject(dc, oldFont);
    ReleaseDC(window_, dc);

    const int rowHeight = std::max(s(32), summaryHeight);
    const int rowTop = client.bottom - margin - rowHeight;
    int left = client.right - margin;
    for (const Placed& placed : buttons) {
        left -= placed.width;
        MoveWindow(placed.button, left, rowTop + (rowHeight - buttonHeight) / 2, placed.width,
                   buttonHeight, TRUE);
        left -= gap;
    }
    MoveWindow(summary_, margin, rowTop + (rowHeight - summaryHeight) / 2, summaryWidth,
               summaryHeight, TRUE);
    const int savedTop = rowTop - gap - line;
    MoveWindow(saved_, margin, savedTop, width, line, TRUE);
    const int rateTop = savedTop - s(2) - line;
    MoveWindow(rate_, margin, rateTop, width / 2, line, TRUE);
    MoveWindow(timeLeft_, margin + width / 2, rateTop, width - width / 2, line, TRUE);
    const int barTop = rateTop - s(4) - s(18);
    MoveWindow(bar_, margin, barTop, width, s(18), TRUE);
    MoveWindow(list_, margin, top, width, std::max(0, barTop - gap - top), TRUE);

    // The names take the width the states leave.
    const int states = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0));
    const int inside = Client(list_).right;
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, std::max(s(80), inside - states));
}

bool ListCreationWindow::DialogMessage(MSG& message) {
    if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    if (message.message == WM_KEYDOWN) {
        // A list that is dropped down takes Escape for itself: it folds up.
        const bool dropped = SendMessageW(algorithm_, CB_GETDROPPEDSTATE, 0, 0) != 0 ||
                             SendMessageW(form_, CB_GETDROPPEDSTATE, 0, 0) != 0;
        const auto key = PressedKey(static_cast<UINT>(message.wParam));
        if (!dropped && key &&
            behaviour::CommandOf(behaviour::ListCreationShortcuts(), *key) ==
                behaviour::Command::EscapeCreation) {
            core_.EscapePress();
            return true;
        }
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

void ListCreationWindow::CloseNow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

LRESULT ListCreationWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_TIMER:
        if (wParam == TickTimer)
            core_.Tick();
        return 0;
    case AskMessage:
        Ask();
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {Scaled(420, dpi_), Scaled(360, dpi_)};
        return 0;
    }
    case WM_DPICHANGED: {
        ApplyDpi(LOWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        // The focus comes back where it was when the window is active again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus))
                lastFocus_ = focus;
        } else {
            SetFocus(lastFocus_ != nullptr && IsWindowVisible(lastFocus_) &&
                             IsWindowEnabled(lastFocus_)
                         ? lastFocus_
                         : list_);
        }
        return 0;
    case WM_NEXTDLGCTL: {
        // What the dialog keys ask of a window that is no dialog: a caption's access key moves
        // the focus to its field, as a dialog's own procedure does.
        HWND next = reinterpret_cast<HWND>(wParam);
        if (LOWORD(lParam) == 0)
            next = GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
        if (next != nullptr)
            SetFocus(next);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        // However the window goes, a running creation is cancelled and let go at once.
        KillTimer(window_, TickTimer);
        core_.Closing();
        return 0;
    case WM_NCDESTROY:
        window_ = nullptr;
        if (closed_)
            closed_();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

std::u16string ListCreationWindow::FieldText(HWND field) const {
    const int length = GetWindowTextLengthW(field);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), length + 1)));
    return U16(text);
}

void ListCreationWindow::Command(int id, int code) {
    switch (id) {
    case CB_Algorithm:
    case CB_Form:
        if (code == CBN_SELCHANGE) {
            const LRESULT chosen =
                SendMessageW(id == CB_Algorithm ? algorithm_ : form_, CB_GETCURSEL, 0, 0);
            if (chosen >= 0) {
                if (id == CB_Algorithm)
                    core_.ChooseAlgorithm(static_cast<std::size_t>(chosen));
                else
                    core_.ChooseForm(static_cast<std::size_t>(chosen));
            }
        }
        break;
    case E_ListName:
        if (code == EN_CHANGE && writing_ == 0)
            core_.EditListName(FieldText(listName_));
        break;
    case E_ListFolder:
        if (code == EN_CHANGE && writing_ == 0)
            core_.ChooseFolder(FieldText(listFolder_));
        break;
    case CB_IncludeHidden:
        if (code == BN_CLICKED)
            core_.SetIncludeHidden(SendMessageW(includeHidden_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        break;
    case B_ChooseFolder:
        ChooseFolder();
        break;
    case B_Start:
        core_.StartClick();
        break;
    case B_Cancel:
        core_.CancelClick();
        break;
    case B_Save:
        core_.SaveClick();
        break;
    case creation::B_Copy:
        core_.CopyClick();
        break;
    case creation::B_Close:
        Close();
        break;
    case IDOK: { // Enter: the focused button is pressed, as Space presses it; in a field, "Créer"
        const HWND focus = GetFocus();
        if (focus == listName_ || focus == listFolder_)
            core_.StartClick();
        else if (focus == chooseFolder_ || focus == start_ || focus == save_ || focus == copy_ ||
                 focus == close_ || focus == cancel_)
            Command(GetDlgCtrlID(focus), BN_CLICKED);
        break;
    }
    default:
        break;
    }
}

LRESULT ListCreationWindow::Notify(NMHDR& header) {
    if (header.hwndFrom != list_ || header.code != LVN_GETDISPINFOW)
        return 0;
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(&header)->item;
    const auto row = static_cast<std::size_t>(item.iItem);
    if (item.mask & LVIF_TEXT) {
        cell_ = Wide(item.iSubItem == 0 ? core_.NameText(row) : core_.StateText(row));
        item.pszText = cell_.data();
    }
    return 0;
}

// The system's folder dialog, owned by this window.
void ListCreationWindow::ChooseFolder() {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    IShellItem* chosen = nullptr;
    PWSTR path = nullptr;
    if (SUCCEEDED(dialog->Show(window_)) && SUCCEEDED(dialog->GetResult(&chosen)) &&
        SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        const std::u16string folder = U16(path);
        CoTaskMemFree(path);
        ++writing_;
        SetWindowTextW(listFolder_, Wide(folder).c_str());
        --writing_;
        core_.ChooseFolder(folder);
    }
    if (chosen != nullptr)
        chosen->Release();
    dialog->Release();
}

// --- behaviour::ListCreationView

void ListCreationWindow::SetTicking(bool ticking) {
    if (window_ == nullptr)
        return;
    if (ticking)
        SetTimer(window_, TickTimer,
                 static_cast<UINT>(behaviour::ListCreationWindow::kUpdateEvery.count()), nullptr);
    else
        KillTimer(window_, TickTimer);
}

void ListCreationWindow::ShowSettings(const behaviour::CreationSettingsShown& shown) {
    if (!made_) {
        firstSettings_ = shown; // called as the behaviour is made: drawn once the parts are
        return;
    }
    for (HWND combo : {algorithm_, form_})
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::u16string& name : shown.algorithms)
        SendMessageW(algorithm_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    SendMessageW(algorithm_, CB_SETCURSEL, shown.algorithm, 0);
    for (const std::u16string& name : shown.forms)
        SendMessageW(form_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    SendMessageW(form_, CB_SETCURSEL, shown.form, 0);
    ++writing_;
    SetWindowTextW(listName_, Wide(shown.listName).c_str());
    SetWindowTextW(listFolder_, Wide(shown.listFolder).c_str());
    --writing_;
    SendMessageW(includeHidden_, BM_SETCHECK, shown.includeHidden ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ListCreationWindow::SetListName(const std::u16string& name) {
    ++writing_;
    SetWindowTextW(listName_, Wide(name).c_str());
    --writing_;
}

void ListCreationWindow::LockSettings(bool locked) {
    for (HWND setting : {algorithm_, listFolder_, chooseFolder_, includeHidden_, start_})
        EnableWindow(setting, !locked);
    ShowWindow(cancel_, locked ? SW_SHOWNA : SW_HIDE);
    Layout();
    if (locked)
        SetFocus(cancel_);
}

void ListCreationWindow::RowsReset() {
    SendMessageW(list_, LVM_SETITEMCOUNT, core_.rowCount(), 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ListCreationWindow::RowsChanged(std::size_t first, std::size_t last) {
    SendMessageW(list_, LVM_REDRAWITEMS, first, static_cast<LPARAM>(last));
}

void ListCreationWindow::SetProgress(int permille) {
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
}

void ListCreationWindow::SetRate(const std::u16string& rate) {
    SetWindowTextW(rate_, Wide(rate).c_str());
}

void ListCreationWindow::SetTimeLeft(const std::u16string& timeLeft) {
    SetWindowTextW(timeLeft_, Wide(timeLeft).c_str());
}

void ListCreationWindow::ShowEnd(const std::u16string& summary, bool offerSave) {
    SetWindowTextW(summary_, Wide(summary).c_str());
    ShowWindow(summary_, SW_SHOWNA);
    ShowWindow(cancel_, SW_HIDE);
    ShowWindow(save_, offerSave ? SW_SHOWNA : SW_HIDE);
    ShowWindow(copy_, offerSave ? SW_SHOWNA : SW_HIDE);
    ShowWindow(close_, SW_SHOWNA);
    Layout();
    SetFocus(offerSave ? save_ : close_);
    // Said at once by screen readers that follow the summary.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, summary_, OBJID_CLIENT, CHILDID_SELF);
}

void ListCreationWindow::AskToConfirm(const std::u16string& question,
                                      const std::u16string& confirmLabel) {
    question_ = question;
    confirmLabel_ = confirmLabel;
    PostMessageW(window_, AskMessage, 0, 0);
}

// The question in the system's task dialog: the confirming button named as the behaviour names
// it, "Annuler" the default one and Escape's.
void ListCreationWindow::Ask() {
    if (question_.empty())
        return;
    const std::wstring title = Wide(words::kTitle), text = Wide(question_),
                       confirm = Wide(confirmLabel_), refuse = Wide(words::kCancel);
    question_.clear();
    const TASKDIALOG_BUTTON buttons[] = {{ConfirmButton, confirm.c_str()},
                                         {IDCANCEL, refuse.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window_;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszContent = text.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = IDCANCEL; // Enter never replaces or leaves out a file unawares
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        pressed = IDCANCEL;
    core_.ConfirmAnswer(pressed == ConfirmButton);
}

void ListCreationWindow::ShowSaved(const std::u16string& text) {
    SetWindowTextW(saved_, Wide(text).c_str());
    ShowWindow(saved_, SW_SHOWNA);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, saved_, OBJID_CLIENT, CHILDID_SELF);
}

void ListCreationWindow::SetClipboardText(const std::u16string& text) {
    clipboard::WriteText(window_, text);
}

void ListCreationWindow::ShowError(const std::u16string& title, const std::u16string& text) {
    ShowErrorBox(window_, title, text);
}

std::u16string ListCreationWindow::ProgramPath() const {
    return ProgramFilePath();
}

void ListCreationWindow::Close() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

} // namespace win32
