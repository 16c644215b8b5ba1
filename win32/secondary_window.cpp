/*
 * Carries a secondary window from creation to disappearance, and holds the helpers for laying it
 * out. A derived class calls Open, makes its controls with Child, then calls Show, which sets the
 * font, places the controls and reveals the window. Handle offers each message to Other first,
 * then turns those it treats itself into calls such as Layout, Command, Notify, Tick and Closing.
 * Measure and PlaceEndRow size things by the controls' texts, and Spacing gives the distances at
 * the window's resolution.
 */
#include "win32/secondary_window.hpp"

#include "win32/dpi.hpp"
#include "win32/table_keys.hpp"
#include "win32/wide.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace win32 {

namespace {

constexpr UINT_PTR TickTimer = 1;

// Where a window of that outer size goes: centred on its owner, inside the owner's work area.
POINT CentredOnOwner(HWND owner, SIZE outer) {
    RECT around;
    GetWindowRect(owner, &around);
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // For an owner from 1700 to 2500 and a window 600 wide, centring gives 1800; a work area from
    // 0 to 1920 brings it back to 1320. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp forbids, when the window is larger than the work area.
    return {std::clamp<LONG>((around.left + around.right - outer.cx) / 2, work.left,
                             std::max<LONG>(work.left, work.right - outer.cx)),
            std::clamp<LONG>((around.top + around.bottom - outer.cy) / 2, work.top,
                             std::max<LONG>(work.top, work.bottom - outer.cy))};
}

bool IsPushButton(HWND control) {
    // The control itself says what it is: a push button answers with one of these two codes,
    // default or not.
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) &
            (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

} // namespace

SecondaryWindow::SecondaryWindow(const Shape& shape, std::function<void()> closed)
    : shape_(shape), closed_(std::move(closed)) {}

SecondaryWindow::~SecondaryWindow() {
    if (font_ != nullptr)
        DeleteObject(font_);
}

void SecondaryWindow::Open(HWND owner, std::u16string_view title) {
    RegisterWindowClass(shape_.windowClass, ObjectWindowProc<SecondaryWindow>,
                        LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
    dpi_ = WindowDpi(owner);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const SIZE outer =
        OuterSize({Scaled(shape_.client.cx, dpi_), Scaled(shape_.client.cy, dpi_)}, style, 0, dpi_);
    const POINT at = CentredOnOwner(owner, outer);
    CreateWindowExW(0, shape_.windowClass, Wide(title).c_str(), style, at.x, at.y, outer.cx,
                    outer.cy, owner, nullptr, GetModuleHandleW(nullptr), this);
}

HWND SecondaryWindow::Child(const wchar_t* windowClass, std::u16string_view text, DWORD style,
                            int id, DWORD extendedStyle) const {
    return CreateWindowExW(extendedStyle, windowClass, Wide(text).c_str(), WS_CHILD | style, 0, 0,
                           0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void SecondaryWindow::Show(HWND first, HWND fallback) {
    // Stored before the window is shown, since its activation runs KeepFocus, which needs the
    // fallback while no focus has been kept.
    fallback_ = fallback;
    ApplyDpi(dpi_);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_); // where the input goes while it works
    SetFocus(first);
}

void SecondaryWindow::Ticking(bool ticking, UINT everyMilliseconds) {
    // Without a window, SetTimer would make a timer whose messages never reach Handle.
    if (window_ == nullptr)
        return;
    // A running timer with the same identifier is replaced, so calling again only changes the
    // interval.
    if (ticking)
        SetTimer(window_, TickTimer, everyMilliseconds, nullptr);
    else
        KillTimer(window_, TickTimer);
}

void SecondaryWindow::CloseNow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool SecondaryWindow::DialogMessage(MSG& message) {
    if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    // Escape is looked up in the window's own key table before the dialog keys see it. Once it is
    // used, nothing of the object is touched, as the window may have closed and the object gone;
    // unused, it goes on to IsDialogMessageW.
    if (message.message == WM_KEYDOWN) {
        const auto key = PressedKey(static_cast<UINT>(message.wParam));
        if (key && behaviour::CommandOf(shape_.keys, *key) == shape_.escape && Escape())
            return true;
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

// Fonts and places at the window's resolution.
void SecondaryWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const HFONT old = font_;
    font_ = CreateFontW(-Scaled(11, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Arial");
    // Controls keep the font handle they are given, so each gets the new font before the old one
    // is deleted. Layout comes last, as it may measure texts with the new font.
    for (HWND control = GetWindow(window_, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT))
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old != nullptr)
        DeleteObject(old);
    Rescale();
    Layout();
}

// The focus is kept when the window goes inactive, and given back when it is active again; to
// the fallback when the control that had it is hidden or disabled meanwhile.
void SecondaryWindow::KeepFocus(WPARAM activation) {
    if (LOWORD(activation) == WA_INACTIVE) {
        if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus))
            lastFocus_ = focus;
    } else {
        SetFocus(lastFocus_ != nullptr && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)
                     ? lastFocus_
                     : fallback_);
    }
}

LRESULT SecondaryWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // A derived window that answered WM_NCDESTROY here would keep window_ from being cleared and
    // closed_ from being called.
    if (const auto result = Other(message, wParam, lParam))
        return *result;
    switch (message) {
    case WM_COMMAND:
        // IsDialogMessageW sends IDOK for Enter when the window names no default button, so no
        // control should have that identifier for its own clicks. EnterIn has the first say.
        if (LOWORD(wParam) == IDOK) {
            // Enter: the focused button is pressed, as Space presses it.
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus) && !EnterIn(focus) &&
                IsPushButton(focus))
                Command(GetDlgCtrlID(focus), BN_CLICKED);
        } else {
            Command(LOWORD(wParam), HIWORD(wParam));
        }
        return 0;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_TIMER:
        if (wParam == TickTimer)
            Tick();
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // An outer size, unlike shape_.client, so it needs no OuterSize.
        limits->ptMinTrackSize = {Scaled(shape_.minimum.cx, dpi_), Scaled(shape_.minimum.cy, dpi_)};
        return 0;
    }
    case WM_DPICHANGED: {
        // The window takes the place and size the system suggests.
        ApplyDpi(LOWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // The font and dpi_ are already the new ones, so a WM_SIZE caused by this lays out with
        // them.
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        KeepFocus(wParam);
        return 0;
    case WM_NEXTDLGCTL: {
        // What the dialog keys ask of a window that is no dialog: a caption's access key moves
        // the focus to its field, as a dialog's own procedure does.
        HWND next = reinterpret_cast<HWND>(wParam);
        // A zero low word makes wParam a direction, nonzero meaning the previous control;
        // otherwise wParam is the handle of the control to focus.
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
        KillTimer(window_, TickTimer);
        Closing();
        return 0;
    case WM_NCDESTROY:
        // Cleared first, so that a destructor run by closed_ finds no window left to destroy. As
        // closed_ may end the object, no member is used after it.
        window_ = nullptr;
        if (closed_)
            closed_();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

RECT ClientArea(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r;
}

Measure::Measure(HWND window, HFONT font, UINT dpi)
    : window_(window), dc_(GetDC(window)), oldFont_(SelectObject(dc_, font)), dpi_(dpi) {}

Measure::~Measure() {
    SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
}

RECT Measure::Text(HWND control, RECT box, UINT format) const {
    const int length = GetWindowTextLengthW(control);
    // One more place for the terminating null, then cut to what was really copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    DrawTextW(dc_, text.c_str(), -1, &box, DT_CALCRECT | format);
    return box;
}

int Measure::Height(HWND control, int width) const {
    return std::max<int>(
        Scaled(16, dpi_),
        Text(control, {0, 0, std::max(0, width), 0}, DT_WORDBREAK | DT_NOPREFIX).bottom);
}

int Measure::ButtonWidth(HWND button) const {
    // At 96 dpi a text 40 wide gives the minimum, 75, and one 60 wide gives 84.
    return std::max<int>(Scaled(75, dpi_),
                         Text(button, {}, DT_SINGLELINE).right + Scaled(24, dpi_));
}

Spacing::Spacing(UINT dpi)
    : dpi(dpi), margin(Scaled(10, dpi)), line(Scaled(16, dpi)), gap(Scaled(6, dpi)),
      buttonHeight(Scaled(25, dpi)) {}

int PlaceEndRow(const Measure& measure, const Spacing& space, RECT client, HWND summary,
                std::initializer_list<HWND> buttons) {
    struct Placed {
        HWND button;
        int width;
    };
    // Two passes: the buttons' widths decide what the summary gets, and its wrapped height then
    // decides the row's. In a client area 600 wide at 96 dpi, buttons of 75 and 90 go to 515 and
    // 419, and the summary runs from 10 to 413, one gap before them.
    std::vector<Placed> shown;
    int right = client.right - space.margin;
    for (HWND button : buttons) {
        // False also while the window itself is hidden; the button then takes no room.
        if (!IsWindowVisible(button))
            continue;
        const int width = measure.ButtonWidth(button);
        right -= width + space.gap;
        shown.push_back({button, width});
    }
    const int summaryWidth = std::max(0, right - space.margin);
    const int summaryHeight = static_cast<int>(
        measure.Text(summary, {0, 0, summaryWidth, 0}, DT_WORDBREAK | DT_NOPREFIX).bottom);
    const int rowHeight = std::max(Scaled(32, space.dpi), summaryHeight);
    const int rowTop = client.bottom - space.margin - rowHeight;
    int left = client.right - space.margin;
    for (const Placed& placed : shown) {
        left -= placed.width;
        MoveWindow(placed.button, left, rowTop + (rowHeight - space.buttonHeight) / 2, placed.width,
                   space.buttonHeight, TRUE);
        left -= space.gap;
    }
    MoveWindow(summary, space.margin, rowTop + (rowHeight - summaryHeight) / 2, summaryWidth,
               summaryHeight, TRUE);
    return rowTop;
}

void AddColumns(HWND list, std::initializer_list<std::u16string_view> headers) {
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    int index = 0;
    for (const std::u16string_view header : headers) {
        std::wstring text = Wide(header);
        LVCOLUMNW column{};
        column.mask = LVCF_SUBITEM | (text.empty() ? 0 : LVCF_TEXT);
        column.pszText = text.data();
        column.iSubItem = index;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&column));
        ++index;
    }
}

void FitFirstColumn(HWND list, int minimum) {
    // No second column: a width of 0.
    const int others = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
    // With a client area 580 wide and a second column of 120, the first takes 460.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0,
                 std::max<int>(minimum, ClientArea(list).right - others));
}

} // namespace win32
