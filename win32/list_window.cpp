#include "win32/list_window.hpp"

#include "behaviour/key_texts.hpp"
#include "behaviour/list_texts.hpp"
#include "win32/clipboard.hpp"
#include "win32/control_ids.hpp"
#include "win32/dpi.hpp"
#include "win32/error_box.hpp"
#include "win32/pictures.hpp"
#include "win32/secondary_window.hpp"
#include "win32/table_keys.hpp"
#include "win32/wide.hpp"
#include "win32/window_class.hpp"

#include <algorithm>
#include <commctrl.h>
#include <vector>

namespace win32 {

namespace {

namespace words = behaviour::list_texts;
using list::B_Cancel;
using list::B_CopyReport;
using list::L_Reading;
using list::L_Signature;
using list::L_Summary;
using list::LV_Entries;
using list::PB_List;
using list::WindowClass;

constexpr UINT_PTR TickTimer = 1;

RECT Client(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r;
}

} // namespace

ListWindow::ListWindow(HWND owner, KeyWindows& keys, std::function<void(bool)> lockOwner,
                       std::function<void()> closed)
    : keys_(keys), lockOwner_(std::move(lockOwner)), closed_(std::move(closed)), core_(*this) {
    Create(owner);
}

ListWindow::~ListWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
    if (rowHeight_ != nullptr)
        ImageList_Destroy(rowHeight_);
}

void ListWindow::Check(digest::ListToCheck list, digest::ListCheckSettings settings) {
    core_.Check(std::move(list), settings);
}

void ListWindow::CheckLongList(const std::u16string& listPath, digest::ListCheckSettings settings) {
    core_.CheckLongList(listPath, settings);
}

void ListWindow::Create(HWND owner) {
    RegisterWindowClass(WindowClass, ObjectWindowProc<ListWindow>,
                        LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));

    dpi_ = WindowDpi(owner);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const SIZE outer = OuterSize({Scaled(600, dpi_), Scaled(420, dpi_)}, style, 0, dpi_);
    const POINT at = CentredOnOwner(owner, outer);
    CreateWindowExW(0, WindowClass, Wide(words::kTitle).c_str(), style, at.x, at.y, outer.cx,
                    outer.cy, owner, nullptr, GetModuleHandleW(nullptr), this);

    const auto child = [&](const wchar_t* cls, const std::u16string_view text, DWORD more, int id) {
        return CreateWindowExW(0, cls, Wide(text).c_str(), WS_CHILD | more, 0, 0, 0, 0, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
    };
    // In the tab order: the signature's buttons, the rows, then the buttons, left to right.
    signature_ = child(L"Static", u"", SS_NOPREFIX, L_Signature);
    importKey_ = child(L"Button", behaviour::key_texts::kImportKey, WS_TABSTOP | BS_PUSHBUTTON,
                       list::B_ImportKey);
    trustedKeys_ = child(L"Button", behaviour::key_texts::kKeysButton, WS_TABSTOP | BS_PUSHBUTTON,
                         list::B_TrustedKeys);
    list_ =
        child(WC_LISTVIEWW, words::kTableName,
              WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
              LV_Entries);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    for (const auto& header : {words::kFileHeader, words::kResultHeader}) {
        std::wstring text = Wide(header);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = text.data();
        column.iSubItem = header == words::kFileHeader ? 0 : 1;
        SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column.iSubItem),
                     reinterpret_cast<LPARAM>(&column));
    }
    reading_ = child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX | SS_PATHELLIPSIS, L_Reading);
    // Its text is no caption: assistive tools take it for the bar's name.
    bar_ = child(PROGRESS_CLASSW, words::kProgressName, WS_VISIBLE, PB_List);
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    summary_ = child(L"Static", u"", SS_NOPREFIX, L_Summary);
    copyReport_ = child(L"Button", words::kCopyReport, WS_TABSTOP | BS_PUSHBUTTON, B_CopyReport);
    close_ = child(L"Button", words::kClose, WS_TABSTOP | BS_PUSHBUTTON, list::B_Close);
    cancel_ = child(L"Button", words::kCancel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, B_Cancel);
    ApplyDpi(dpi_);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_); // where the input goes while it checks
    SetFocus(list_);
}

// Fonts, pictures, column widths and places at the window's resolution.
void ListWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const HFONT old = font_;
    font_ = CreateFontW(-Scaled(11, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Arial");
    for (HWND control : {signature_, importKey_, trustedKeys_, list_, reading_, bar_, summary_,
                         copyReport_, close_, cancel_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old != nullptr)
        DeleteObject(old);

    // The results' pictures at the size of a small icon. The rows take the height of the list's
    // pictures: an empty one a pixel wide makes them high enough for these, and the names keep
    // their place.
    const int side = Scaled(16, dpi);
    match_ = Picture::FromResource(L"MATCH", false).Resized(side, side);
    mismatch_ = Picture::FromResource(L"NO_MATCH", false).Resized(side, side);
    const HIMAGELIST previous = rowHeight_;
    rowHeight_ = ImageList_Create(1, Scaled(20, dpi), ILC_COLOR32, 0, 0);
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight_));
    if (previous != nullptr)
        ImageList_Destroy(previous);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, Scaled(220, dpi));
    Layout();
}

// Top to bottom: the signature's line when shown, with its buttons at the right, the rows taking
// what is left, the files being read, the bar, then the summary at the left and the buttons shown
// at the right, each as wide as its text; the row as high as the summary's lines.
void ListWindow::Layout() {
    const auto s = [this](int pixels) { return Scaled(pixels, dpi_); };
    const RECT client = Client(window_);
    const int margin = s(10), line = s(16), gap = s(6), buttonHeight = s(25);
    const int width = client.right - margin * 2;

    const HDC dc = GetDC(window_);
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    const auto measure = [dc](HWND control, RECT box, UINT format) {
        return TextBox(dc, control, box, format);
    };
    struct Placed {
        HWND button;
        int width;
    };
    std::vector<Placed> buttons;
    int right = client.right - margin;
    for (HWND button : {cancel_, close_, copyReport_}) {
        if (!IsWindowVisible(button))
            continue;
        const int buttonWidth =
            std::max<int>(s(75), measure(button, {}, DT_SINGLELINE).right + s(24));
        right -= buttonWidth;
        buttons.push_back({button, buttonWidth});
        right -= gap;
    }
    const int summaryWidth = std::max(0, right - margin);
    const int summaryHeight = static_cast<int>(
        measure(summary_, {0, 0, summaryWidth, 0}, DT_WORDBREAK | DT_NOPREFIX).bottom);
    // The signature's line: as many lines as its sentence takes in the width its buttons leave.
    std::vector<Placed> keyButtons;
    int signatureWidth = width;
    for (HWND button : {trustedKeys_, importKey_}) {
        if (!IsWindowVisible(button))
            continue;
        const int buttonWidth =
            std::max<int>(s(75), measure(button, {}, DT_SINGLELINE).right + s(24));
        keyButtons.push_back({button, buttonWidth});
        signatureWidth -= buttonWidth + gap;
    }
    const int signatureHeight =
        IsWindowVisible(signature_)
            ? std::max<int>(line, measure(signature_, {0, 0, std::max(0, signatureWidth), 0},
                                          DT_WORDBREAK | DT_NOPREFIX)
                                      .bottom)
            : 0;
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

    int top = margin;
    if (signatureHeight > 0) {
        const int signatureRow = std::max(signatureHeight, keyButtons.empty() ? 0 : buttonHeight);
        MoveWindow(signature_, margin, top + (signatureRow - signatureHeight) / 2,
                   std::max(0, signatureWidth), signatureHeight, TRUE);
        int keysLeft = client.right - margin;
        for (const Placed& placed : keyButtons) {
            keysLeft -= placed.width;
            MoveWindow(placed.button, keysLeft, top, placed.width, buttonHeight, TRUE);
            keysLeft -= gap;
        }
        top += signatureRow + gap;
    }
    const int barTop = rowTop - gap - s(18);
    const int readingTop = barTop - s(4) - line;
    MoveWindow(list_, margin, top, width, std::max(0, readingTop - gap - top), TRUE);
    MoveWindow(reading_, margin, readingTop, width, line, TRUE);
    MoveWindow(bar_, margin, barTop, width, s(18), TRUE);

    // The names take the width the results leave.
    const int results = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0));
    const int inside = Client(list_).right;
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, std::max(s(80), inside - results));
}

bool ListWindow::DialogMessage(MSG& message) {
    return DialogKeys(window_, message, behaviour::ListWindowShortcuts(), behaviour::Command::EscapeList,
                      [this] { core_.EscapePress(); });
}

void ListWindow::CloseNow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

LRESULT ListWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0)
            Command(LOWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_TIMER:
        if (wParam == TickTimer)
            core_.Tick();
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == signature_ && signatureInvalid_) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0xC0, 0x00, 0x00));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {Scaled(360, dpi_), Scaled(240, dpi_)};
        return 0;
    }
    case WM_DPICHANGED: {
        ApplyDpi(LOWORD(wParam));
        TakeSuggestedPlace(window_, lParam);
        return 0;
    }
    case WM_ACTIVATE:
        KeepFocusAcrossActivation(window_, wParam, lastFocus_, list_);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        // However the window goes, a running check is cancelled and let go at once.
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

void ListWindow::Command(int id) {
    switch (id) {
    case B_Cancel:
        core_.CancelClick();
        break;
    case B_CopyReport:
        core_.CopyReportClick();
        break;
    case list::B_ImportKey:
        core_.ImportKeyClick();
        break;
    case list::B_TrustedKeys:
        core_.TrustedKeysClick();
        break;
    case list::B_Close:
        Close();
        break;
    case IDOK: // Enter: the focused button is pressed, as Space presses it
        if (const HWND focus = GetFocus(); focus == cancel_ || focus == copyReport_ ||
                                           focus == close_ || focus == importKey_ ||
                                           focus == trustedKeys_)
            Command(GetDlgCtrlID(focus));
        break;
    default:
        break;
    }
}

LRESULT ListWindow::Notify(NMHDR& header) {
    if (header.hwndFrom != list_)
        return 0;
    if (header.code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(&header)->item;
        const auto row = static_cast<std::size_t>(item.iItem);
        if (item.mask & LVIF_TEXT) {
            cell_ = Wide(item.iSubItem == 0 ? core_.NameText(row) : core_.ResultText(row));
            item.pszText = cell_.data();
        }
        return 0;
    }
    if (header.code == NM_CUSTOMDRAW)
        return DrawResult(*reinterpret_cast<NMLVCUSTOMDRAW*>(&header));
    if (header.code == LVN_KEYDOWN) {
        const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
        const auto pressed = PressedKey(key.wVKey);
        if (pressed && behaviour::CommandOf(behaviour::ListWindowShortcuts(), *pressed) ==
                           behaviour::Command::CopyRows)
            CopySelectedRows();
    }
    return 0;
}

// The results are drawn here, with their picture before the text when they have one: a picture
// in the list's own way would take room before every name too.
LRESULT ListWindow::DrawResult(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    if (draw.iSubItem != 1 || row >= core_.states().size())
        return CDRF_DODEFAULT;
    const HDC dc = draw.nmcd.hdc;
    RECT cell{};
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    SendMessageW(list_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    const bool selected = SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED;
    const bool focused = GetFocus() == list_;
    const int background = !selected ? COLOR_WINDOW : focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    FillRect(dc, &cell, GetSysColorBrush(background));
    int left = cell.left + Scaled(4, dpi_);
    const digest::EntryOutcome outcome = core_.states()[row].outcome;
    if (outcome == digest::EntryOutcome::Match || outcome == digest::EntryOutcome::Mismatch) {
        const Picture& picture = outcome == digest::EntryOutcome::Match ? match_ : mismatch_;
        picture.Draw(dc, left, (cell.top + cell.bottom - picture.Height()) / 2);
        left += picture.Width() + Scaled(3, dpi_);
    } else {
        left += Scaled(2, dpi_);
    }
    const std::wstring text = Wide(core_.ResultText(row));
    RECT box{left, cell.top, cell.right - Scaled(2, dpi_), cell.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    return CDRF_SKIPDEFAULT;
}

void ListWindow::CopySelectedRows() {
    std::vector<std::size_t> rows;
    for (int row = -1;
         (row = static_cast<int>(
              SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
        rows.push_back(static_cast<std::size_t>(row));
    core_.CopyRows(std::move(rows));
}

// --- behaviour::ListView

void ListWindow::SetTicking(bool ticking) {
    if (window_ == nullptr)
        return;
    if (ticking)
        SetTimer(window_, TickTimer, static_cast<UINT>(behaviour::ListWindow::kTickEvery.count()),
                 nullptr);
    else
        KillTimer(window_, TickTimer);
}

void ListWindow::LockOwner(bool locked) {
    if (locked != locked_ && lockOwner_)
        lockOwner_(locked);
    locked_ = locked;
}

void ListWindow::ShowSignature(const std::u16string& text, behaviour::SignatureTone tone) {
    signatureInvalid_ = tone == behaviour::SignatureTone::Invalid;
    SetWindowTextW(signature_, Wide(text).c_str());
    ShowWindow(signature_, SW_SHOWNA);
    Layout();
    InvalidateRect(signature_, nullptr, TRUE);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, signature_, OBJID_CLIENT, CHILDID_SELF);
}

void ListWindow::ShowKeyButtons(bool offerImport) {
    ShowWindow(importKey_, offerImport ? SW_SHOWNA : SW_HIDE);
    ShowWindow(trustedKeys_, SW_SHOWNA);
    Layout();
}

void ListWindow::ImportKey() {
    keys_.ImportKey(window_, std::nullopt);
}

void ListWindow::OpenTrustedKeys() {
    keys_.OpenTrustedKeys(window_);
}

void ListWindow::Post(std::function<void()> task) {
    keys_.Post(std::move(task));
}

void ListWindow::RowsReset() {
    SendMessageW(list_, LVM_SETITEMCOUNT, core_.states().size(), 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ListWindow::RowsChanged(std::size_t first, std::size_t last) {
    SendMessageW(list_, LVM_REDRAWITEMS, first, static_cast<LPARAM>(last));
}

void ListWindow::SetProgress(int permille) {
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
}

void ListWindow::SetReading(const std::u16string& text) {
    SetWindowTextW(reading_, Wide(text).c_str());
}

void ListWindow::ShowEnd(const std::u16string& summary, bool offerReport) {
    SetWindowTextW(summary_, Wide(summary).c_str());
    ShowWindow(summary_, SW_SHOWNA);
    ShowWindow(cancel_, SW_HIDE);
    ShowWindow(copyReport_, offerReport ? SW_SHOWNA : SW_HIDE);
    ShowWindow(close_, SW_SHOWNA);
    Layout();
    // Said at once by screen readers that follow the summary.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, summary_, OBJID_CLIENT, CHILDID_SELF);
}

HWND ListWindow::Button(behaviour::ListButton button) const {
    switch (button) {
    case behaviour::ListButton::Cancel:
        return cancel_;
    case behaviour::ListButton::CopyReport:
        return copyReport_;
    case behaviour::ListButton::Close:
        break;
    }
    return close_;
}

bool ListWindow::HasFocus(behaviour::ListButton button) const {
    return GetFocus() == Button(button);
}

void ListWindow::Focus(behaviour::ListButton button) {
    SetFocus(Button(button));
}

void ListWindow::SetClipboardText(const std::u16string& text) {
    clipboard::WriteText(window_, text);
}

void ListWindow::ShowError(const std::u16string& title, const std::u16string& text) {
    ShowErrorBox(window_, title, text);
}

std::u16string ListWindow::ProgramPath() const {
    return ProgramFilePath();
}

void ListWindow::Close() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

} // namespace win32
