/*
 * Shows the trusted keys in a list, with buttons to import, remove and close. What the user does
 * goes from Command, Notify and Escape to core_, and the view methods further down let core_ act
 * on the controls. The closing button is the exception and goes straight to Close. Imports and
 * posted tasks are passed on to windows_. ShowKeys and Notify share showing_, which tells the
 * list's refilling from the user's own selections.
 */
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

// SecondaryWindow copies the shape, but `keys` is a span: the shortcut table behind it must
// outlive the windows that use it.
const SecondaryWindow::Shape kShape{keys::WindowClass,
                                    {600, 280},
                                    {360, 200},
                                    behaviour::TrustedKeysShortcuts(),
                                    behaviour::Command::CloseKeys};

} // namespace

TrustedKeysWindow::TrustedKeysWindow(HWND owner, KeyWindows& windows, std::function<void()> closed)
    : SecondaryWindow(kShape, std::move(closed)), windows_(windows), core_(*this) {
    // Create ends by showing the window, so the controls exist and are visible before core_.Open
    // runs and may call the view.
    Create(owner);
    core_.Open();
}

TrustedKeysWindow::~TrustedKeysWindow() {
    // Does nothing when the window has already gone, window_ being null by then.
    CloseNow();
}

void TrustedKeysWindow::Create(HWND owner) {
    Open(owner, words::kKeysTitle);
    // In the tab order: the keys, then the buttons, left to right.
    caption_ = Child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX, L_Keys);
    list_ = Child(WC_LISTVIEWW, words::kKeysListName,
                  WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER |
                      LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  LV_Keys);
    // A single unnamed column, which FitFirstColumn stretches over the list.
    AddColumns(list_, {u""});
    // Made without WS_VISIBLE: it takes no room until ShowSystemKeyrings has a text for it.
    keyrings_ = Child(L"Static", u"", SS_NOPREFIX, L_Keyrings);
    import_ =
        Child(L"Button", words::kImportKey, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, B_ImportKey);
    remove_ = Child(L"Button", words::kRemoveKey,
                    WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, B_RemoveKey);
    close_ =
        Child(L"Button", words::kClose, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, keys::B_Close);
    Show(list_, list_);
}

// Top to bottom: the caption, the keys taking what is left, the keyrings' line when shown (as
// many lines as it takes), then the buttons: the import and the removal at the left, "Fermer" at
// the right, each as wide as its text.
void TrustedKeysWindow::Layout() {
    const Spacing space(dpi_);
    const RECT client = ClientArea(window_);
    const int width = client.right - space.margin * 2;
    const Measure measure(window_, font_, dpi_);
    const int importWidth = measure.ButtonWidth(import_),
              removeWidth = measure.ButtonWidth(remove_), closeWidth = measure.ButtonWidth(close_);
    const int buttonTop = client.bottom - space.margin - space.buttonHeight;
    MoveWindow(import_, space.margin, buttonTop, importWidth, space.buttonHeight, TRUE);
    MoveWindow(remove_, space.margin + importWidth + space.gap, buttonTop, removeWidth,
               space.buttonHeight, TRUE);
    MoveWindow(close_, client.right - space.margin - closeWidth, buttonTop, closeWidth,
               space.buttonHeight, TRUE);
    // `bottom` climbs from the buttons to the end of the list. In a client area 280 high at 96 dpi
    // the buttons start at 245; a keyrings' line of 16 goes to 223 and leaves the list from 30 to
    // 217. Without that line the list ends at 239.
    int bottom = buttonTop - space.gap;
    if (IsWindowVisible(keyrings_)) {
        const int keyringsHeight = measure.Height(keyrings_, width);
        bottom -= keyringsHeight;
        MoveWindow(keyrings_, space.margin, bottom, width, keyringsHeight, TRUE);
        bottom -= space.gap;
    }
    MoveWindow(caption_, space.margin, space.margin, width, space.line, TRUE);
    const int listTop = space.margin + space.line + Scaled(4, dpi_);
    MoveWindow(list_, space.margin, listTop, width, std::max(0, bottom - listTop), TRUE);
    // After the list has moved, since this reads its new client area.
    FitFirstColumn(list_, Scaled(80, dpi_));
}

bool TrustedKeysWindow::Escape() {
    // This may close the window and end the object, so no member is used after it.
    core_.EscapePress();
    return true;
}

LRESULT TrustedKeysWindow::Notify(NMHDR& header) {
    if (header.hwndFrom == list_ && header.code == LVN_ITEMCHANGED && !showing_) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // A row's state also changes with the focus; the exclusive or keeps only changes of the
        // selected bit, gained or lost.
        if ((change.uChanged & LVIF_STATE) &&
            ((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
            core_.SelectionChanged();
    }
    return 0;
}

void TrustedKeysWindow::Command(int id, int code) {
    // Enter on a focused button arrives here too, as Handle passes it on with BN_CLICKED.
    if (code != BN_CLICKED)
        return;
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
    // Until this is lowered again, Notify does not report the changes made to the rows to core_ as
    // selections by the user.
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
        // With `selected` at 2, row 2 is both selected and focused; with none, row 0 gets the
        // focus alone.
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_FOCUSED;
        SendMessageW(list_, LVM_SETITEMSTATE, selected.value_or(0),
                     reinterpret_cast<LPARAM>(&state));
    }
    showing_ = false;
    // Tells screen readers and the like that the caption has changed.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, caption_, OBJID_CLIENT, CHILDID_SELF);
}

std::optional<std::size_t> TrustedKeysWindow::SelectedRow() const {
    // Starting from -1 searches from the first row. LVS_SINGLESEL allows one selected row at most,
    // and a negative result means there is none.
    const auto row = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

void TrustedKeysWindow::SetRemoveEnabled(bool enabled) {
    // The focus leaves a button that can no longer be pressed.
    if (!enabled && GetFocus() == remove_)
        SetFocus(list_);
    // Comes last, since a disabled button that kept the focus would leave the keys without a
    // taker.
    EnableWindow(remove_, enabled ? TRUE : FALSE);
}

void TrustedKeysWindow::ShowSystemKeyrings(const std::u16string& text) {
    SetWindowTextW(keyrings_, Wide(text).c_str());
    // SW_SHOWNA shows the line without activating it. Layout must follow, as the line's visibility
    // decides how much height the list gets.
    ShowWindow(keyrings_, text.empty() ? SW_HIDE : SW_SHOWNA);
    Layout();
}

void TrustedKeysWindow::ImportKey() {
    windows_.ImportKey(window_, std::nullopt);
}

void TrustedKeysWindow::Close() {
    CloseNow();
}

void TrustedKeysWindow::Ask(const std::u16string& title, const std::u16string& text,
                            std::function<void(bool)> answered) {
    // AskYesNo is modal, so `answered` runs before Ask returns; it also gets false when the dialog
    // cannot be shown.
    answered(AskYesNo(window_, title, text));
}

void TrustedKeysWindow::ShowError(const std::u16string& title, const std::u16string& text) {
    ShowErrorBox(window_, title, text);
}

std::u16string TrustedKeysWindow::ProgramPath() const {
    return ProgramFilePath();
}

} // namespace win32
