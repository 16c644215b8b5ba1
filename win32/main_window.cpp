/*
 * Builds the main window from a table of control definitions, draws its labels, pictures and speed
 * buttons, and turns Windows messages into calls on events_. Queued messages pass PreTranslate
 * first; then Handle takes the window's own and HandleControl those of each control, which is
 * subclassed for it. While events_ reports itself busy, Refused drops input on both paths.
 * settingText_ is above zero while the program writes a text, which tells its own changes from the
 * user's. Create comes before any use of the controls, and ApplyDpi redoes fonts, pictures and
 * places whenever the resolution changes.
 */
#include "win32/main_window.hpp"

#include "win32/dpi.hpp"
#include "win32/window_definition.hpp"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

namespace win32 {

namespace {

// In the range Windows leaves to applications, so it cannot be taken for a system message.
constexpr UINT WM_RUN_POSTED = WM_APP + 1;

bool IsField(ControlId id) {
    return id == E_Checksum || id == E_FileName || id == E_FileHash;
}

// What a running check refuses: every key and click, and every message by which another program
// could change a control.
bool RefusedWhileBusy(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        // Alt+F4 closes the window as its close box does; the check is left behind.
        return wParam != VK_F4;
    case BM_CLICK:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_SETTEXT:
    case WM_CONTEXTMENU:
        return true;
    default:
        // The Alt keys' messages lie in the keyboard range too. They have returned above, or
        // Alt+F4 would be refused here.
        return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
               (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    }
}

bool IsSpeedButton(ControlId id) {
    return id == B_OpenFile || id == B_Copy;
}

bool ShowsHand(ControlId id) {
    return id == B_OpenFile || id == B_Copy || id == B_Check || id == B_Close;
}

// The control's rectangle in its parent's coordinates, the ones SetWindowPos takes. The two
// corners are converted from the screen's as two points.
RECT Bounds(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring WindowText(HWND window) {
    // One more than the length, for the terminating zero GetWindowTextW writes; the text is then
    // cut to the count really copied. For "abc" that is a buffer of 4 and a result of 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {}

MainWindow::~MainWindow() {
    // Null when the window was already closed, as WM_NCDESTROY clears it. The window goes before
    // the fonts because its controls still use them.
    if (window_ != nullptr)
        DestroyWindow(window_);
    for (auto& [kind, font] : fonts_)
        DeleteObject(font);
}

// Looks up without adding: an unknown id gives null and leaves the map as it was.
HWND MainWindow::Control(ControlId id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void MainWindow::Create() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ObjectWindowProc<MainWindow>;
    windowClass.hInstance = instance_;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = MainWindowClass;
    RegisterClassExW(&windowClass);

    // These stay at their original size. MakePictures scales copies of them, so repeated changes
    // of resolution do not blur them.
    banner_ = Picture::FromResource(L"TITLE_BANNER", false);
    match_ = Picture::FromResource(L"MATCH", false);
    noMatch_ = Picture::FromResource(L"NO_MATCH", false);
    notMd5_ = Picture::FromResource(L"NOT_MD5", false);
    openGlyph_ = Picture::FromResource(L"OPEN_FILE", true);
    const Picture copyPair = Picture::FromResource(L"COPY_DIGEST", true);
    // The resource holds two glyphs side by side, the normal one at the left: a picture 32 wide
    // gives the columns 0 to 15 and 16 to 31.
    copyGlyph_ = copyPair.Part(0, copyPair.Width() / 2);
    copyGlyphDisabled_ = copyPair.Part(copyPair.Width() / 2, copyPair.Width() / 2);

    // Made on the primary monitor, so that it takes that monitor's resolution.
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(primary, &monitor);
    const RECT work = monitor.rcWork;
    // Size and place are provisional: the resolution is known only once the window exists, and
    // FitFrame and the centring below then set both.
    window_ = CreateWindowExW(WS_EX_ACCEPTFILES, MainWindowClass, Caption, WindowStyle, work.left,
                              work.top, 200, 100, nullptr, nullptr, instance_, this);
    // The title bar's and the taskbar's icon, asked for by other programs too.
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIconSm));
    // Comes before ApplyDpi, which gives fonts and places to controls that must already exist.
    CreateControls();
    ApplyDpi(WindowDpi(window_));
    FitFrame();
    RECT frame;
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred only now that the frame has its final size: a frame 500 wide in a work area of 1920
    // starts 710 from its left edge.
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The frame sized so that the client area has the window's size at the current resolution,
// whatever the system's frame measures at it.
void MainWindow::FitFrame() {
    const SIZE client{Scaled(ClientWidth, dpi_), Scaled(ClientHeight, dpi_)};
    SIZE outer = OuterSize(client, WindowStyle, WS_EX_ACCEPTFILES, dpi_);
    // The first pass sets the computed size and measures the client area; the second applies the
    // difference. If 400 was wanted and 396 came out, the frame is made 4 wider.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT now;
        GetClientRect(window_, &now);
        if (now.right == client.cx && now.bottom == client.cy)
            break;
        outer.cx += client.cx - now.right;
        outer.cy += client.cy - now.bottom;
    }
}

void MainWindow::CreateControls() {
    for (const ControlDefinition& d : Controls()) {
        // A parent must stand before its children in the table, or its handle is not found yet.
        // Zero means the window itself.
        const HWND parent = d.parent == 0 ? window_ : Control(d.parent);
        const HWND control = CreateWindowExW(
            d.exStyle, d.windowClass, d.text, d.style, d.left, d.top, d.width, d.height, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.id)), instance_, nullptr);
        controls_[d.id] = control;
        // Subclassed after creation, so HandleControl does not see the messages sent while the
        // control is being made.
        SetWindowSubclass(control, ControlProc, d.id, reinterpret_cast<DWORD_PTR>(this));
    }
    SendMessageW(Control(RB_Check), BM_SETCHECK, BST_CHECKED, 0);
    for (ControlId field : {E_Checksum, E_FileName, E_FileHash})
        SendMessageW(Control(field), EM_LIMITTEXT, 0, 0); // no length limit
    // FALSE makes the cue disappear as soon as the field has the focus, even when it is empty.
    SendMessageW(Control(E_Checksum), EM_SETCUEBANNER, FALSE,
                 reinterpret_cast<LPARAM>(L"Checksum md5 "));
    SendMessageW(Control(E_FileName), EM_SETCUEBANNER, FALSE,
                 reinterpret_cast<LPARAM>(L"S\u00e9lectionnez un fichier"));
    // Stacking decides both the tab order and which control is drawn over which.
    HWND after = HWND_TOP;
    // Each control is put right behind the one before it. That one must be a sibling, so the first
    // child taken from a panel starts again at the top of its own siblings.
    for (ControlId id : StackingTopFirst()) {
        if (Definition(id).parent != 0 && after != HWND_TOP &&
            GetParent(after) != GetParent(Control(id)))
            after = HWND_TOP;
        SetWindowPos(Control(id), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = Control(id);
    }
    // The first activation of the window puts the focus here.
    lastFocus_ = Control(RB_Check);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, window_,
                               nullptr, instance_, nullptr);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
    for (ControlId id : {B_OpenFile, B_Copy}) {
        // The tool is an area of the window, not a child window: PlaceHints gives it its
        // rectangle, and PreTranslate has to pass the mouse messages on to the tooltip.
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window_;
        tool.uId = static_cast<UINT_PTR>(id);
        tool.lpszText = const_cast<wchar_t*>(id == B_OpenFile ? OpenFileHint : CopyDigestHint);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The checksum's whole text, while it is wider than its field; no text until then.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = static_cast<UINT_PTR>(E_Checksum);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The order matters: everything scales by dpi_, PlaceControls measures texts with the new fonts,
// and PlaceHints copies the rectangles of the controls once placed.
void MainWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    MakeFonts();
    MakePictures();
    PlaceControls();
    PlaceHints();
    InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::MakeFonts() {
    std::map<int, HFONT> old;
    // The old fonts are set aside and deleted at the end, when no control uses them any more.
    old.swap(fonts_);
    // The negative height asks for the size of the characters themselves, without the space above
    // them that a positive one would include.
    for (FontKind kind : {FontKind::Normal, FontKind::Title, FontKind::Result, FontKind::Digest})
        fonts_[int(kind)] = CreateFontW(
            -Scaled(FontPixels(kind), dpi_), 0, 0, 0, kind == FontKind::Title ? FW_BOLD : FW_NORMAL,
            FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
            DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    for (const ControlDefinition& d : Controls())
        SendMessageW(Control(d.id), WM_SETFONT, reinterpret_cast<WPARAM>(Font(d.id)), FALSE);
    for (auto& [kind, font] : old)
        DeleteObject(font);
}

HFONT MainWindow::Font(ControlId id) const {
    // Throws if MakeFonts has not run yet.
    return fonts_.at(int(Definition(id).font));
}

void MainWindow::MakePictures() {
    const auto side = [&](int pixels) { return Scaled(pixels, dpi_); };
    pictures_[I_Title] = banner_.Resized(side(banner_.Width()), side(banner_.Height()));
    pictures_[I_Match] = match_.Resized(side(96), side(96));
    pictures_[I_NoMatch] = noMatch_.Resized(side(96), side(96));
    pictures_[I_NotHashMd5] = notMd5_.Resized(side(16), side(16));
    pictures_[B_OpenFile] = openGlyph_.Resized(side(16), side(16));
    pictures_[B_Copy] = copyGlyph_.Resized(side(16), side(16));
    // The negated id is the key of the copy button's disabled look, which DrawSpeedButton reads
    // back.
    pictures_[-B_Copy] = copyGlyphDisabled_.Resized(side(16), side(16));
}

void MainWindow::PlaceControls() {
    for (const ControlDefinition& d : Controls()) {
        // Computed from the table each time, not from the present place, so rounding does not add
        // up over several changes.
        SetWindowPos(Control(d.id), nullptr, Scaled(d.left, dpi_), Scaled(d.top, dpi_),
                     Scaled(d.width, dpi_), Scaled(d.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
        // After the placing, because it keeps the top and height the control has at that moment.
        FitToText(d.id);
    }
}

// Gives a control the width of its text, after each SetText and each change of resolution. A
// control of fixed size is left alone, and its height is never changed.
void MainWindow::FitToText(ControlId id) {
    const ControlDefinition& d = Definition(id);
    if (d.sizing == Sizing::Fixed)
        return;
    const HWND control = Control(id);
    const HDC dc = GetDC(control);
    // A control's device context does not come with the control's font, so the font is selected
    // for the measuring and the old one put back before the release.
    const HGDIOBJ old = SelectObject(dc, Font(id));
    const std::wstring text = WindowText(control);
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures; nothing is drawn.
    DrawTextW(dc, text.c_str(), int(text.size()), &measured,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    const RECT now = Bounds(control);
    int width = measured.right - measured.left;
    if (d.sizing == Sizing::ToTextAtLeast)
        width = std::max(width, Scaled(d.width, dpi_));
    // To keep the right edge, the left one moves: from a left of 300 and a width of 100, a text 60
    // wide starts at 340.
    const int left = d.sizing == Sizing::ToTextKeepRight ? Scaled(d.left + d.width, dpi_) - width
                                                         : Scaled(d.left, dpi_);
    SetWindowPos(control, nullptr, left, now.top, width, now.bottom - now.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control, nullptr, TRUE);
}

void MainWindow::PlaceHints() {
    for (ControlId id : {B_OpenFile, B_Copy, E_Checksum}) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window_;
        // Window and id together must be those given when the tool was added, as the tooltip finds
        // it by them.
        tool.uId = static_cast<UINT_PTR>(id);
        tool.rect = Bounds(Control(id));
        SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void MainWindow::Show(int showCommand) {
    if (!shown_) {
        // Set before the call, so a Show made from within Shown does not report it twice. The
        // event comes before the window appears, so what it changes is there at the first
        // painting.
        shown_ = true;
        if (events_ != nullptr)
            events_->Shown();
    }
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

void MainWindow::WakeForTasks() const {
    // Posting returns without waiting and may be done from another thread; RunPosted then runs on
    // the window's own. The message carries no data.
    PostMessageW(window_, WM_RUN_POSTED, 0, 0);
}

std::wstring MainWindow::Text(ControlId id) const {
    return WindowText(Control(id));
}

void MainWindow::SetText(ControlId id, const std::wstring& text) {
    // Setting the text sends WM_SETTEXT and EN_CHANGE before it returns, and both must find the
    // count above zero. A counter, unlike a flag, also holds when calls are nested.
    ++settingText_;
    SetWindowTextW(Control(id), text.c_str());
    --settingText_;
    FitToText(id);
    // Made a string so that the characters are compared, not the pointers.
    if (Definition(id).windowClass == std::wstring(L"Static"))
        InvalidateRect(Control(id), nullptr, TRUE);
}

std::wstring MainWindow::Hint(ControlId id) const {
    const auto found = hints_.find(int(id));
    return found == hints_.end() ? std::wstring() : found->second;
}

// Kept whole; the tooltip shows it only while the control's text is wider than the control.
void MainWindow::SetHint(ControlId id, const std::wstring& text) {
    hints_[int(id)] = text;
    const HWND control = Control(id);
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, Font(id));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    RECT room{};
    GetClientRect(control, &room);
    // Four pixels of the field are kept back: in one 200 wide, a text of 196 still counts as
    // fitting and one of 197 gets the tooltip.
    const bool wider = !text.empty() && size.cx > room.right - room.left - 4;
    std::wstring shown = wider ? text : std::wstring();
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = static_cast<UINT_PTR>(id);
    tool.lpszText = shown.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::SetVisible(ControlId id, bool visible) {
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(Control(id), visible ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::SetEnabled(ControlId id, bool enabled) {
    EnableWindow(Control(id), enabled);
    // Drawn again because DrawLabel and DrawSpeedButton give a disabled control another look.
    InvalidateRect(Control(id), nullptr, TRUE);
}

// True means the message is used up: the loop neither hands it to the dialogs nor dispatches it.
// Only queued messages come this way; sent ones are tested in HandleControl.
bool MainWindow::PreTranslate(MSG& message) {
    const bool ours = message.hwnd == window_ || IsChild(window_, message.hwnd);
    if (!ours)
        return false;
    if (Refused(message.message, message.wParam))
        return true;
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
        // The hints are tools of the window: the pointer over a button counts there too.
        MSG relayed = message;
        // The coordinates are signed: while a button holds the mouse, the pointer may be left of
        // it or above it.
        POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        MapWindowPoints(message.hwnd, window_, &at, 1);
        relayed.hwnd = window_;
        relayed.lParam = MAKELPARAM(at.x, at.y);
        SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    // GetKeyState tells how Ctrl and Shift stood when this message was made, even if they have
    // been released since; negative means held down.
    if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && events_ != nullptr)
        return events_->Shortcut(static_cast<UINT>(message.wParam), GetKeyState(VK_CONTROL) < 0,
                                 GetKeyState(VK_SHIFT) < 0);
    return false;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Zero means that no control sent it, as when IsDialogMessageW turns Enter or Escape into
        // a command for a button that does not exist.
        if (lParam != 0)
            Command(static_cast<ControlId>(LOWORD(wParam)), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // The digest field keeps the fields' colour although it is read-only; a disabled
        // field takes the window's.
        const bool field = id == E_FileHash || (IsField(ControlId(id)) &&
                                                IsWindowEnabled(reinterpret_cast<HWND>(lParam)));
        const int colour = field ? COLOR_WINDOW : COLOR_BTNFACE;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // Fills behind the letters, while the brush returned fills the rest, so both take the same
        // colour. The system owns the brush.
        SetBkColor(dc, GetSysColor(colour));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
    }
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNSHADOW));
    case WM_ACTIVATE:
        // The focus is remembered on leaving and given back on return. DefWindowProcW is not
        // called, since it would give the focus to the window itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus))
                lastFocus_ = focus;
        } else if (lastFocus_ != nullptr && IsWindowEnabled(lastFocus_)) {
            SetFocus(lastFocus_);
        }
        return 0;
    case WM_DPICHANGED: {
        // Sets dpi_, which FitFrame needs below. Of the suggested rectangle only the position is
        // used.
        ApplyDpi(LOWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        FitFrame();
        return 0;
    }
    case WM_DROPFILES:
        // A drop during a check is ignored, but its handle is freed all the same. FilesDropped
        // must take what it needs before it returns, as the handle ends right after.
        if (events_ != nullptr && !events_->Busy())
            events_->FilesDropped(reinterpret_cast<HDROP>(wParam));
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_RUN_POSTED:
        if (events_ != nullptr)
            events_->RunPosted();
        return 0;
    case WM_CLOSE:
        // Told while the window and its controls still exist.
        if (events_ != nullptr)
            events_->Closing();
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Reached from WM_COMMAND and, for the speed buttons, straight from SpeedButtonMouse.
void MainWindow::Command(ControlId id, UINT code) {
    if (id == E_Checksum || id == E_FileName || id == E_FileHash) {
        // Only what the user changed is told: the code's own settings run their cascade there.
        if (code == EN_CHANGE && settingText_ == 0 && events_ != nullptr)
            events_->TextChanged(id);
        return;
    }
    if (code != BN_CLICKED)
        return;
    // With nobody listening, the close button still works. The message is posted, so the click is
    // finished before the window goes.
    if (events_ != nullptr)
        events_->Clicked(id);
    else if (id == B_Close)
        PostMessageW(window_, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK MainWindow::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self) {
    return reinterpret_cast<MainWindow*>(self)->HandleControl(control, static_cast<ControlId>(id),
                                                              message, wParam, lParam);
}

bool MainWindow::Refused(UINT message, WPARAM wParam) const {
    // Without the test of settingText_, the program's own SetText would be refused during a check
    // as if it came from outside.
    return events_ != nullptr && events_->Busy() && settingText_ == 0 &&
           RefusedWhileBusy(message, wParam);
}

LRESULT MainWindow::HandleControl(HWND control, ControlId id, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
    // Sent messages do not pass through the message loop, so a BM_CLICK from another program is
    // stopped only here.
    if (Refused(message, wParam))
        return 0;
    switch (message) {
    case WM_SETCURSOR:
        if (ShowsHand(id)) {
            // Set here, and TRUE ends the matter: the default handling would put the arrow back.
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // The panel hands its buttons' messages to the window.
        if (id == P_Buttons)
            return Handle(message, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (IsSpeedButton(id))
            return SpeedButtonMouse(control, id, message, lParam);
        break;
    case WM_CONTEXTMENU:
        if (IsField(id)) {
            SetFocus(control);
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (lParam == -1) {
                // From the keyboard: at the field's left, under its text.
                RECT r;
                GetWindowRect(control, &r);
                at = {r.left + 2, r.bottom};
            }
            if (events_ != nullptr)
                events_->ContextMenu(id, at);
            // Not passed on, so the field's own menu does not open as well.
            return 0;
        }
        break;
    case WM_PASTE:
        // When the answer is false, the field does its ordinary paste.
        if (IsField(id) && events_ != nullptr && events_->PasteMessage(id))
            return 0;
        break;
    case WM_SETTEXT:
        // A count of zero means the text is not the program's own. A null pointer is read as an
        // empty text, and TRUE tells the sender that it was set.
        if (IsField(id) && settingText_ == 0 && events_ != nullptr &&
            events_->OutsideText(id, lParam == 0 ? L"" : reinterpret_cast<const wchar_t*>(lParam)))
            return TRUE;
        break;
    case WM_NCDESTROY:
        // Removed with the control's last message, by the same procedure and id it was installed
        // with; the message still goes on to the control below.
        RemoveWindowSubclass(control, ControlProc, static_cast<UINT_PTR>(id));
        break;
    default:
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

// A speed button is pressed with the mouse alone and never takes the focus.
LRESULT MainWindow::SpeedButtonMouse(HWND button, ControlId id, UINT message, LPARAM lParam) {
    RECT r;
    GetClientRect(button, &r);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With the capture, moves and the release still arrive here when the pointer has left the
        // button.
        SetCapture(button);
        pressed_ = button;
        SendMessageW(button, BM_SETSTATE, TRUE, 0);
        break;
    case WM_MOUSEMOVE:
        // The button looks pressed only while the pointer is over it, and becomes so again when it
        // returns.
        if (pressed_ == button)
            SendMessageW(button, BM_SETSTATE, PtInRect(&r, at), 0);
        break;
    case WM_LBUTTONUP:
        if (pressed_ == button) {
            // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED at once and that case
            // would otherwise treat this press as lost.
            pressed_ = nullptr;
            ReleaseCapture();
            SendMessageW(button, BM_SETSTATE, FALSE, 0);
            // Released outside, the press counts for nothing.
            if (PtInRect(&r, at))
                Command(id, BN_CLICKED);
        }
        break;
    case WM_CAPTURECHANGED:
        // Something else took the mouse during the press: the button comes up and no click is
        // made.
        if (pressed_ == button) {
            pressed_ = nullptr;
            SendMessageW(button, BM_SETSTATE, FALSE, 0);
        }
        break;
    default:
        break;
    }
    return 0;
}

void MainWindow::DrawItem(const DRAWITEMSTRUCT& item) {
    const auto id = static_cast<ControlId>(item.CtlID);
    const HDC dc = item.hDC;
    const RECT& box = item.rcItem;
    // Buttons are told apart by type, everything else by id; an id without a case of its own is
    // drawn as a label.
    if (item.CtlType == ODT_BUTTON) {
        DrawSpeedButton(item, id);
        return;
    }
    switch (id) {
    case P_Buttons:
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    case I_Title:
        pictures_[I_Title].Draw(dc, 0, 0);
        return;
    case I_Match:
    case I_NoMatch:
    case I_NotHashMd5:
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        pictures_[id].Draw(dc, 0, 0);
        return;
    default:
        DrawLabel(dc, id, box, IsWindowEnabled(item.hwndItem) != FALSE);
        return;
    }
}

// What lies under a label that stands on the title band.
void MainWindow::DrawBannerUnder(HDC dc, ControlId id) {
    const RECT r = Bounds(Control(id));
    // The whole banner is drawn, shifted so that its part under the label falls into place: for a
    // label at 40, 10 it starts at -40, -10. This takes the banner to stand at the top left of the
    // label's parent.
    pictures_[I_Title].Draw(dc, -r.left, -r.top);
}

void MainWindow::DrawLabel(HDC dc, ControlId id, const RECT& box, bool enabled) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    if (id == L_Title)
        DrawBannerUnder(dc, id);
    const std::wstring text = Text(id);
    const HGDIOBJ oldFont = SelectObject(dc, Font(id));
    // Otherwise the text would paint a background of its own over the banner.
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_NOPREFIX | DT_SINGLELINE;
    RECT area = box;
    if (id == L_Title) {
        format |= DT_CENTER | DT_VCENTER;
    } else if (id == L_copy) {
        format |= DT_RIGHT;
    } else if (id == L_Result) {
        // Wraps at words, long names anywhere; the block centred in the box's height.
        format = DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL;
        RECT measured = box;
        // DT_VCENTER works on single lines only, so the wrapped text is measured and centred by
        // hand. Text 40 high in a box of 60 starts 10 lower; text higher than the box starts at
        // its top.
        DrawTextW(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        area.top = box.top + std::max(0, int(box.bottom - box.top - height) / 2);
    }
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (id == L_Title)
        colour = RGB(255, 255, 255);
    else if (id == L_copy)
        colour = GetSysColor(COLOR_BTNSHADOW);
    if (!enabled) {
        // Greyed and embossed, as a disabled label is drawn.
        RECT lit = area;
        // The light copy, one pixel right and down, is drawn first so that the grey text lies over
        // it.
        OffsetRect(&lit, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, text.c_str(), int(text.size()), &lit, format);
        colour = GetSysColor(COLOR_BTNSHADOW);
    }
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), int(text.size()), &area, format);
    SelectObject(dc, oldFont);
}

void MainWindow::DrawSpeedButton(const DRAWITEMSTRUCT& item, ControlId id) {
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    // No theme is given when visual styles are off; the classic frame is drawn then.
    if (const HTHEME theme = OpenThemeData(item.hwndItem, L"BUTTON"); theme != nullptr) {
        const int state = disabled ? PBS_DISABLED : pressed ? PBS_PRESSED : PBS_NORMAL;
        DrawThemeBackground(theme, item.hDC, BP_PUSHBUTTON, state, &box, nullptr);
        CloseThemeData(theme);
    } else {
        DrawFrameControl(item.hDC, &box, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    }
    // The second glyph of the copy button is its disabled look; the open button has one glyph,
    // drawn faint while disabled.
    const Picture& glyph = disabled && id == B_Copy ? pictures_[-B_Copy] : pictures_[id];
    // A pressed button's glyph moves one pixel right and down: 16 wide in a button of 24, it goes
    // from 4 to 5.
    const int shift = pressed ? 1 : 0;
    glyph.Draw(item.hDC, (box.right - box.left - glyph.Width()) / 2 + shift,
               (box.bottom - box.top - glyph.Height()) / 2 + shift,
               disabled && id != B_Copy ? 96 : 255);
}

} // namespace win32
