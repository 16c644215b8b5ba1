#include "win32/trusted_keys_window.hpp"

#include "behaviour/key_texts.hpp"
#include "win32/control_ids.hpp"
#include "win32/dpi.hpp"
#include "win32/error_box.hpp"
#include "win32/question_box.hpp"
#include "win32/secondary_window.hpp"
#include "win32/wide.hpp"

#include <algorithm>

namespace win32 {

namespace {

namespace words = behaviour::key_texts;
using namespace keys;

RECT Client(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r;
}

} // namespace

TrustedKeysWindow::TrustedKeysWindow(HWND owner, KeyWindows& windows, std::function<void()> closed)
    : windows_(windows), closed_(std::move(closed)), core_(*this) {
    Create(owner);
    core_.Open();
}

TrustedKeysWindow::~TrustedKeysWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

void TrustedKeysWindow::Create(HWND owner) {
    RegisterWindowClass(WindowClass, ObjectWindowProc<TrustedKeysWindow>,
                        LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
    dpi_ = WindowDpi(owner);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const SIZE outer = OuterSize({Scaled(600, dpi_), Scaled(280, dpi_)}, style, 0, dpi_);
    const POINT at = CentredOnOwner(owner, outer);
    CreateWindowExW(0, WindowClass, Wide(words::kKeysTitle).c_str(), style, at.x, at.y, outer.cx,
                    outer.cy, owner, nullptr, GetModuleHandleW(nullptr), this);

    const auto child = [&](const wchar_t* cls, const std::u16string_view text, DWORD more, int id) {
        return CreateWindowExW(0, cls, Wide(text).c_str(), WS_CHILD | more, 0, 0, 0, 0, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
    };
    // In the tab order: the keys, then the buttons, left to right.
    caption_ = child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX, L_Keys);
    list_ = child(WC_LISTVIEWW, words::kKeysListName,
                  WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER |
                      LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  LV_Keys);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    LVCOLUMNW column{};
    column.mask = LVCF_SUBITEM;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    keyrings_ = child(L"Static", u"", SS_NOPREFIX, L_Keyrings);
    import_ =
        child(L"Button", words::kImportKey, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, B_ImportKey);
    remove_ = child(L"Button", words::kRemoveKey,
                    WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, B_RemoveKey);
    close_ =
        child(L"Button", words::kClose, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, keys::B_Close);
    ApplyDpi(dpi_);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(list_);
}

void TrustedKeysWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const HFONT old = font_;
    font_ = CreateFontW(-Scaled(11, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Arial");
    for (HWND control : {caption_, list_, keyrings_, import_, remove_, close_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old != nullptr)
        DeleteObject(old);
    Layout();
}

// Top to bottom: the caption, the keys taking what is left, the keyrings' line when shown (as
// many lines as it takes), then the buttons: the import and the removal at the left, "Fermer" at
// the right, each as wide as its text.
void TrustedKeysWindow::Layout() {
    const auto s = [this](int pixels) { return Scaled(pixels, dpi_); };
    const RECT client = Client(window_);
    const int margin = s(10), line = s(16), gap = s(6), buttonHeight = s(25);
    const int width = client.right - margin * 2;

    const HDC dc = GetDC(window_);
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    const auto measure = [dc](HWND control, RECT box, UINT format) {
        return TextBox(dc, control, box, format);
    };
    const auto buttonWidth = [&](HWND button) {
        return std::max<int>(s(75), measure(button, {}, DT_SINGLELINE).right + s(24));
    };
    const int importWidth = buttonWidth(import_), removeWidth = buttonWidth(remove_),
              closeWidth = buttonWidth(close_);
    const int keyringsHeight =
        IsWindowVisible(keyrings_)
            ? std::max<int>(line,
                            measure(keyrings_, {0, 0, width, 0}, DT_WORDBREAK | DT_NOPREFIX).bottom)
            : 0;
    SelectObject(dc, oldFont);
    ReleaseDC(window_, dc);

    const int buttonTop = client.bottom - margin - buttonHeight;
    MoveWindow(import_, margin, buttonTop, importWidth, buttonHeight, TRUE);
    MoveWindow(remove_, margin + importWidth + gap, buttonTop, removeWidth, buttonHeight, TRUE);
    MoveWindow(close_, client.right - margin - closeWidth, buttonTop, closeWidth, buttonHeight,
               TRUE);
    int bottom = buttonTop - gap;
    if (keyringsHeight > 0) {
        bottom -= keyringsHeight;
        MoveWindow(keyrings_, margin, bottom, width, keyringsHeight, TRUE);
        bottom -= gap;
    }
    MoveWindow(caption_, margin, margin, width, line, TRUE);
    const int listTop = margin + line + s(4);
    MoveWindow(list_, margin, listTop, width, std::max(0, bottom - listTop), TRUE);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, std::max<int>(s(80), Client(list_).right));
}

bool TrustedKeysWindow::DialogMessage(MSG& message) {
    return DialogKeys(window_, message, behaviour::TrustedKeysShortcuts(), behaviour::Command::CloseKeys,
                      [this] { core_.EscapePress(); });
}

void TrustedKeysWindow::CloseNow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

LRESULT TrustedKeysWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0)
            Command(LOWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.hwndFrom == list_ && header.code == LVN_ITEMCHANGED && !showing_) {
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            if ((change.uChanged & LVIF_STATE) &&
                ((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
                core_.SelectionChanged();
        }
        return 0;
    }
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {Scaled(360, dpi_), Scaled(200, dpi_)};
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

void TrustedKeysWindow::Command(int id) {
    switch (id) {
    case B_ImportKey:
        core_.ImportKeyClick();
        break;
    case B_RemoveKey:
        core_.RemoveKeyClick();
        break;
    case keys::B_Close:
        Close();
        break;
    case IDOK: // Enter: the focused button is pressed, as Space presses it
        if (const HWND focus = GetFocus(); focus == import_ || focus == remove_ || focus == close_)
            Command(GetDlgCtrlID(focus));
        break;
    default:
        break;
    }
}

// --- behaviour::TrustedKeysView

void TrustedKeysWindow::Post(std::function<void()> task) {
    windows_.Post(std::move(task));
}

void TrustedKeysWindow::ShowKeys(const std::u16string& caption,
                                 const std::vector<std::u16string>& rows,
                                 std::optional<std::size_t> selected) {
    showing_ = true;
    SetWindowTextW(caption_, Wide(caption).c_str());
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::wstring text = Wide(rows[i]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = text.data();
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The selected row, or else the first, has the focus: Space selects it.
    if (!rows.empty()) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_FOCUSED;
        SendMessageW(list_, LVM_SETITEMSTATE, selected.value_or(0),
                     reinterpret_cast<LPARAM>(&state));
    }
    showing_ = false;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, caption_, OBJID_CLIENT, CHILDID_SELF);
}

std::optional<std::size_t> TrustedKeysWindow::SelectedRow() const {
    const auto row = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

void TrustedKeysWindow::SetRemoveEnabled(bool enabled) {
    // The focus leaves a button that can no longer be pressed.
    if (!enabled && GetFocus() == remove_)
        SetFocus(list_);
    EnableWindow(remove_, enabled ? TRUE : FALSE);
}

void TrustedKeysWindow::ShowSystemKeyrings(const std::u16string& text) {
    SetWindowTextW(keyrings_, Wide(text).c_str());
    ShowWindow(keyrings_, text.empty() ? SW_HIDE : SW_SHOWNA);
    Layout();
}

void TrustedKeysWindow::ImportKey() {
    windows_.ImportKey(window_, std::nullopt);
}

void TrustedKeysWindow::Close() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

void TrustedKeysWindow::Ask(const std::u16string& title, const std::u16string& text,
                            std::function<void(bool)> answered) {
    answered(AskYesNo(window_, title, text));
}

void TrustedKeysWindow::ShowError(const std::u16string& title, const std::u16string& text) {
    ShowErrorBox(window_, title, text);
}

std::u16string TrustedKeysWindow::ProgramPath() const {
    return ProgramFilePath();
}

} // namespace win32
