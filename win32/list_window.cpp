/*
 * Shows the check of a checksum list while it runs, then its summary. The window keeps no results:
 * core_ holds the states, and the rows' texts are asked of it whenever the list view needs them.
 * What the user does goes through Command, Escape, Notify and Tick to core_, which answers through
 * the ListView overrides that fill and show the controls. The controls are made once, in the
 * constructor. An override that shows or hides some of them calls Layout again, since the place of
 * the others depends on it.
 */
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

const SecondaryWindow::Shape kShape{list::WindowClass,
                                    {600, 420},
                                    {360, 240},
                                    behaviour::ListWindowShortcuts(),
                                    behaviour::Command::EscapeList};

} // namespace

// core_ gets its view before any control exists: the handles stay null until Create runs in the
// body.
ListWindow::ListWindow(HWND owner, KeyWindows& keys, std::function<void(bool)> lockOwner,
                       std::function<void()> closed)
    : SecondaryWindow(kShape, std::move(closed)), keys_(keys), lockOwner_(std::move(lockOwner)),
      core_(*this) {
    Create(owner);
}

ListWindow::~ListWindow() {
    // Closed here, not left to the base class: when a base destructor runs, core_ is gone and
    // virtual calls no longer reach overrides such as Closing.
    CloseNow();
    if (rowHeight_ != nullptr)
        ImageList_Destroy(rowHeight_);
}

void ListWindow::Check(digest::ListToCheck list, digest::ListCheckSettings settings) {
    core_.Check(std::move(list), settings);
}

void ListWindow::CheckLongList(const std::u16string& listPath, digest::ListCheckSettings settings) {
    core_.CheckLongList(listPath, settings);
}

// Children made without WS_VISIBLE stay hidden until ShowSignature, ShowKeyButtons or ShowEnd
// shows them.
void ListWindow::Create(HWND owner) {
    Open(owner, words::kTitle);
    // In the tab order: the signature's buttons, the rows, then the buttons, left to right.
    signature_ = Child(L"Static", u"", SS_NOPREFIX, L_Signature);
    importKey_ = Child(L"Button", behaviour::key_texts::kImportKey, WS_TABSTOP | BS_PUSHBUTTON,
                       list::B_ImportKey);
    trustedKeys_ = Child(L"Button", behaviour::key_texts::kKeysButton, WS_TABSTOP | BS_PUSHBUTTON,
                         list::B_TrustedKeys);
    // With LVS_OWNERDATA the list stores no text and asks for it by LVN_GETDISPINFOW.
    // LVS_SHOWSELALWAYS keeps the selection visible without the focus, a look DrawResult has to
    // draw too.
    list_ =
        Child(WC_LISTVIEWW, words::kTableName,
              WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
              LV_Entries);
    AddColumns(list_, {words::kFileHeader, words::kResultHeader});
    reading_ = Child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX | SS_PATHELLIPSIS, L_Reading);
    // Its text is no caption: assistive tools take it for the bar's name.
    bar_ = Child(PROGRESS_CLASSW, words::kProgressName, WS_VISIBLE, PB_List);
    // The range matches SetProgress, which counts in thousandths: 425 fills 42.5 % of the bar.
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    summary_ = Child(L"Static", u"", SS_NOPREFIX, L_Summary);
    copyReport_ = Child(L"Button", words::kCopyReport, WS_TABSTOP | BS_PUSHBUTTON, B_CopyReport);
    close_ = Child(L"Button", words::kClose, WS_TABSTOP | BS_PUSHBUTTON, list::B_Close);
    cancel_ = Child(L"Button", words::kCancel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, B_Cancel);
    Show(list_, list_);
}

// Pictures and column widths at the window's resolution.
void ListWindow::Rescale() {
    // The results' pictures at the size of a small icon. The rows take the height of the list's
    // pictures: an empty one a pixel wide makes them high enough for these, and the names keep
    // their place.
    const int side = Scaled(16, dpi_);
    // Loaded anew at each change, so a picture is scaled once from its full size, never from a
    // scaled copy.
    match_ = Picture::FromResource(L"MATCH", false).Resized(side, side);
    mismatch_ = Picture::FromResource(L"NO_MATCH", false).Resized(side, side);
    // The list uses the previous images until it is given the new ones, so they are destroyed only
    // after that.
    const HIMAGELIST previous = rowHeight_;
    rowHeight_ = ImageList_Create(1, Scaled(20, dpi_), ILC_COLOR32, 0, 0);
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight_));
    if (previous != nullptr)
        ImageList_Destroy(previous);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, Scaled(220, dpi_));
}

// Top to bottom: the signature's line when shown, with its buttons at the right, the rows taking
// what is left, the files being read, the bar, then the summary at the left and the buttons shown
// at the right, each as wide as its text; the row as high as the summary's lines.
void ListWindow::Layout() {
    const Spacing space(dpi_);
    const RECT client = ClientArea(window_);
    const int width = client.right - space.margin * 2;
    const Measure measure(window_, font_, dpi_);
    // The bottom row comes first: the bar is placed up from its top, the reading line up from the
    // bar, and the rows get what remains.
    const int rowTop =
        PlaceEndRow(measure, space, client, summary_, {cancel_, close_, copyReport_});

    // The signature's line: as many lines as its sentence takes in the width its buttons leave.
    int top = space.margin;
    // The key buttons are placed only along with a visible signature. IsWindowVisible also answers
    // no while the window itself is hidden.
    if (IsWindowVisible(signature_)) {
        int signatureWidth = width;
        int keysLeft = client.right - space.margin;
        bool keyButtons = false;
        // Placed from right to left. With a client 600 wide, a margin of 10, a gap of 8 and
        // buttons 100 and 120 wide, they start at 490 and 362, and the signature keeps 580 - 108 -
        // 128 = 344.
        for (HWND button : {trustedKeys_, importKey_}) {
            if (!IsWindowVisible(button))
                continue;
            const int buttonWidth = measure.ButtonWidth(button);
            keysLeft -= buttonWidth;
            MoveWindow(button, keysLeft, top, buttonWidth, space.buttonHeight, TRUE);
            keysLeft -= space.gap;
            signatureWidth -= buttonWidth + space.gap;
            keyButtons = true;
        }
        const int signatureHeight = measure.Height(signature_, signatureWidth);
        // The taller of text and buttons sets the row, and the text is centred in it: 16 high
        // beside buttons of 26, it starts 5 lower.
        const int signatureRow = std::max(signatureHeight, keyButtons ? space.buttonHeight : 0);
        MoveWindow(signature_, space.margin, top + (signatureRow - signatureHeight) / 2,
                   std::max(0, signatureWidth), signatureHeight, TRUE);
        top += signatureRow + space.gap;
    }
    const int barTop = rowTop - space.gap - Scaled(18, dpi_);
    const int readingTop = barTop - Scaled(4, dpi_) - space.line;
    // In a window too low for every line the rows shrink to nothing instead of getting a negative
    // height.
    MoveWindow(list_, space.margin, top, width, std::max(0, readingTop - space.gap - top), TRUE);
    MoveWindow(reading_, space.margin, readingTop, width, space.line, TRUE);
    MoveWindow(bar_, space.margin, barTop, width, Scaled(18, dpi_), TRUE);
    // The names take the width the results leave.
    FitFirstColumn(list_, Scaled(80, dpi_));
}

bool ListWindow::Escape() {
    core_.EscapePress();
    return true;
}

void ListWindow::Tick() {
    core_.Tick();
}

// However the window goes, a running check is cancelled and let go at once.
void ListWindow::Closing() {
    core_.Closing();
}

std::optional<LRESULT> ListWindow::Other(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == signature_ &&
        signatureInvalid_) {
        // The background colour fills behind the letters and the returned brush fills the rest, so
        // both must be the same. The brush belongs to the system and is not to be deleted.
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0xC0, 0x00, 0x00));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return std::nullopt;
}

void ListWindow::Command(int id, int code) {
    if (code != BN_CLICKED)
        return;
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
        // The list may ask for something other than the text, such as an image; that is left
        // unanswered.
        if (item.mask & LVIF_TEXT) {
            cell_ = Wide(item.iSubItem == 0 ? core_.NameText(row) : core_.ResultText(row));
            // The list reads this pointer after Notify has returned, when a local string would be
            // gone.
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
    // Each stage must ask for the next: without these two answers the list would never report its
    // single cells, and the drawing below would not run.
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
    // The list's count follows core_ only at RowsReset, so the row is checked before states() is
    // indexed with it.
    if (draw.iSubItem != 1 || row >= core_.states().size())
        return CDRF_DODEFAULT;
    const HDC dc = draw.nmcd.hdc;
    RECT cell{};
    // On the way in, top holds the column's number and left the part wanted; the call overwrites
    // both with the rectangle.
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    SendMessageW(list_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    // Asked of the control, because the draw structure's own selected flag is not reliable with
    // LVS_SHOWSELALWAYS.
    const bool selected = SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED;
    const bool focused = GetFocus() == list_;
    // Must agree with the text colour below: highlighted text goes only with the highlighted
    // background, when the row is selected and the list has the focus.
    const int background = !selected ? COLOR_WINDOW : focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    FillRect(dc, &cell, GetSysColorBrush(background));
    int left = cell.left + Scaled(4, dpi_);
    const digest::EntryOutcome outcome = core_.states()[row].outcome;
    // Unscaled, a picture stands at 4 and its text at 4 + 16 + 3 = 23; any other outcome has its
    // text at 6.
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
    // Each search starts after the row given, so -1 includes the first row. The rows come in
    // ascending order, and with none selected core_ gets an empty vector.
    for (int row = -1;
         (row = static_cast<int>(
              SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
        rows.push_back(static_cast<std::size_t>(row));
    core_.CopyRows(std::move(rows));
}

// --- behaviour::ListView

void ListWindow::SetTicking(bool ticking) {
    Ticking(ticking, static_cast<UINT>(behaviour::ListWindow::kTickEvery.count()));
}

void ListWindow::LockOwner(bool locked) {
    // The owner is told of changes only: true, true, false makes two calls.
    if (locked != locked_ && lockOwner_)
        lockOwner_(locked);
    locked_ = locked;
}

void ListWindow::ShowSignature(const std::u16string& text, behaviour::SignatureTone tone) {
    // Set before the repaint, since Other reads it to choose the colour. Layout follows the text
    // and the showing because the line's height depends on both.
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
    // The count is read from core_, whose states must already be the new ones. The repaint is
    // needed even when the count stays the same.
    SendMessageW(list_, LVM_SETITEMCOUNT, core_.states().size(), 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ListWindow::RowsChanged(std::size_t first, std::size_t last) {
    // Both ends are included: 3 and 5 redraw three rows, whose texts are then asked for again.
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
    // Cancel gives way to Close before Layout, which makes room only for the buttons shown.
    ShowWindow(cancel_, SW_HIDE);
    ShowWindow(copyReport_, offerReport ? SW_SHOWNA : SW_HIDE);
    ShowWindow(close_, SW_SHOWNA);
    Layout();
    // Said at once by screen readers that follow the summary.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, summary_, OBJID_CLIENT, CHILDID_SELF);
}

HWND ListWindow::Button(behaviour::ListButton button) const {
    // Without a default case a compiler can warn when a new button is not handled here.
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
    CloseNow();
}

} // namespace win32
