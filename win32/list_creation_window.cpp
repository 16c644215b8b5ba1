/*
 * Draws the window where a list of files is created and passes the user's actions to core_, which
 * decides what happens and answers through the view methods in the second half. The constructor
 * makes core_ first; Create then makes the controls and draws the settings core_ gave meanwhile.
 * Command, EnterIn, Escape and Tick lead to core_; the Set, Show and Rows methods lead back to the
 * controls. The table stores no text: Notify fetches it from core_. writing_ marks texts set by
 * the code, so that they are not taken for the user's edits.
 */
#include "win32/list_creation_window.hpp"

#include "win32/clipboard.hpp"
#include "win32/control_ids.hpp"
#include "win32/dpi.hpp"
#include "win32/error_box.hpp"
#include "win32/question_box.hpp"
#include "win32/wide.hpp"

#include <algorithm>
#include <shobjidl.h>

namespace win32 {

namespace {

namespace words = behaviour::creation_words;
using namespace creation;

const SecondaryWindow::Shape kShape{creation::WindowClass,
                                    {640, 520},
                                    {420, 360},
                                    behaviour::ListCreationShortcuts(),
                                    behaviour::Command::EscapeCreation};
// Asks the question the last click raised, once that click is over.
constexpr UINT AskMessage = WM_APP + 1;

} // namespace

// core_ shows its settings while it is being built, before any control exists: ShowSettings keeps
// them until Create, called afterwards, can draw them.
ListCreationWindow::ListCreationWindow(HWND owner, std::vector<std::u16string> given,
                                       unsigned cores, std::function<void()> closed)
    : SecondaryWindow(kShape, std::move(closed)), core_(*this, std::move(given), cores) {
    Create(owner);
}

// Closed here rather than left to the base class: by the time its destructor runs, core_ and this
// class's overrides are gone.
ListCreationWindow::~ListCreationWindow() {
    CloseNow();
}

void ListCreationWindow::Create(HWND owner) {
    Open(owner, words::kTitle);
    // In the tab order: the settings and "Créer", the rows, then the buttons, left to right. Each
    // caption comes just before its field, so that its access key goes to the field.
    algorithmLabel_ = Child(L"Static", words::kAlgorithmLabel, WS_VISIBLE, L_Algorithm);
    algorithm_ = Child(WC_COMBOBOXW, u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                       CB_Algorithm);
    formLabel_ = Child(L"Static", words::kFormLabel, WS_VISIBLE, L_Form);
    form_ =
        Child(WC_COMBOBOXW, u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, CB_Form);
    nameLabel_ = Child(L"Static", words::kNameLabel, WS_VISIBLE, L_ListName);
    listName_ =
        Child(L"Edit", u"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, E_ListName, WS_EX_CLIENTEDGE);
    folderLabel_ = Child(L"Static", words::kFolderLabel, WS_VISIBLE, L_ListFolder);
    listFolder_ = Child(L"Edit", u"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, E_ListFolder,
                        WS_EX_CLIENTEDGE);
    chooseFolder_ = Child(L"Button", words::kChooseFolder, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                          B_ChooseFolder);
    includeHidden_ = Child(L"Button", words::kIncludeHidden,
                           WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CB_IncludeHidden);
    start_ = Child(L"Button", words::kStart, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, B_Start);
    // With LVS_OWNERDATA the list knows only how many rows it has, set by RowsReset, and asks for
    // the text of those it draws through Notify.
    list_ =
        Child(WC_LISTVIEWW, words::kTableName,
              WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
              LV_Files);
    AddColumns(list_, {words::kFileHeader, words::kStateHeader});
    // Its text is no caption: assistive tools take it for the bar's name.
    bar_ = Child(PROGRESS_CLASSW, words::kProgressName, WS_VISIBLE, PB_Creation);
    // The range matches the thousandths SetProgress receives: 250 fills a quarter of the bar.
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    rate_ = Child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX, L_Rate);
    timeLeft_ = Child(L"Static", u"", WS_VISIBLE | SS_NOPREFIX | SS_RIGHT, L_TimeLeft);
    // From here on the controls are made hidden. LockSettings shows "cancel_", ShowEnd the summary
    // and the other buttons, ShowSaved the saved list's line.
    summary_ = Child(L"Static", u"", SS_NOPREFIX, L_Summary);
    // SS_NOPREFIX keeps an "&" in a path as it is; SS_PATHELLIPSIS shortens a long path in its
    // middle and keeps the file's name readable.
    saved_ = Child(L"Static", u"", SS_NOPREFIX | SS_PATHELLIPSIS, L_Saved);
    save_ = Child(L"Button", words::kSave, WS_TABSTOP | BS_PUSHBUTTON, B_Save);
    // B_Copy and B_Close are qualified because the main window's ControlId has them too, and the
    // bare names would be ambiguous.
    copy_ = Child(L"Button", words::kCopy, WS_TABSTOP | BS_PUSHBUTTON, creation::B_Copy);
    close_ = Child(L"Button", words::kClose, WS_TABSTOP | BS_PUSHBUTTON, creation::B_Close);
    cancel_ = Child(L"Button", words::kCancel, WS_TABSTOP | BS_PUSHBUTTON, B_Cancel);
    // Set once all the controls exist and before ShowSettings, which would otherwise only store
    // the settings again and draw nothing.
    made_ = true;
    ShowSettings(firstSettings_);
    Show(start_, list_);
}

void ListCreationWindow::Rescale() {
    // Only the state column has a width of its own, 200 pixels at 96 dpi and 300 at 144; Layout
    // fits the file names' column to the rest.
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, Scaled(200, dpi_));
}

// Top to bottom: the settings, a caption at the left of each; the hidden files' box with
// "Créer" at its right; the rows taking what is left; the bar; the rate and the time left; the
// saved list's line; then the summary at the left and the buttons shown at the right.
void ListCreationWindow::Layout() {
    const Spacing space(dpi_);
    const int margin = space.margin, line = space.line, gap = space.gap, field = Scaled(22, dpi_),
              buttonHeight = space.buttonHeight;
    const RECT client = ClientArea(window_);
    const int width = client.right - margin * 2, caption = Scaled(130, dpi_);
    const Measure measure(window_, font_, dpi_);

    int top = margin;
    // Places one caption and its control, then moves top to the next row. The caption is centred
    // on the field: a line of 16 in a field of 22 starts 3 lower.
    const auto settingRow = [&](HWND label, HWND control, int controlWidth, int dropHeight) {
        MoveWindow(label, margin, top + (field - line) / 2, caption, line, TRUE);
        MoveWindow(control, margin + caption, top, controlWidth, field + dropHeight, TRUE);
        top += field + gap;
    };
    // A combo box's height includes its dropped list, so 120 is added to the field's 22 at 96 dpi,
    // while top moves on by the closed field alone.
    settingRow(algorithmLabel_, algorithm_, std::min(Scaled(200, dpi_), width - caption),
               Scaled(120, dpi_));
    settingRow(formLabel_, form_, std::max(0, width - caption), Scaled(60, dpi_));
    settingRow(nameLabel_, listName_, std::max(0, width - caption), 0);
    const int chooseWidth = measure.ButtonWidth(chooseFolder_);
    // Placed before its row's field, since settingRow moves top on. The button is centred on the
    // field, and the field then leaves room for it and a gap.
    MoveWindow(chooseFolder_, client.right - margin - chooseWidth, top - (buttonHeight - field) / 2,
               chooseWidth, buttonHeight, TRUE);
    settingRow(folderLabel_, listFolder_, std::max(0, width - caption - chooseWidth - gap), 0);
    const int startWidth = measure.ButtonWidth(start_);
    MoveWindow(start_, client.right - margin - startWidth, top, startWidth, buttonHeight, TRUE);
    MoveWindow(includeHidden_, margin, top + (buttonHeight - line) / 2,
               std::max(0, width - startWidth - gap), line, TRUE);
    top += buttonHeight + gap;

    // From here the places are worked out from the bottom up, each from the one below it, so that
    // the table gets the height left between the settings and the bar.
    const int rowTop =
        PlaceEndRow(measure, space, client, summary_, {cancel_, close_, copy_, save_});
    // This line keeps its place even while hidden, so ShowSaved can show it without a new layout.
    const int savedTop = rowTop - gap - line;
    MoveWindow(saved_, margin, savedTop, width, line, TRUE);
    const int rateTop = savedTop - Scaled(2, dpi_) - line;
    MoveWindow(rate_, margin, rateTop, width / 2, line, TRUE);
    // The second half takes the odd pixel: a width of 401 is split into 200 and 201.
    MoveWindow(timeLeft_, margin + width / 2, rateTop, width - width / 2, line, TRUE);
    // At 96 dpi, a rate line at 400 puts the bar's top at 400 - 4 - 18 = 378.
    const int barTop = rateTop - Scaled(4, dpi_) - Scaled(18, dpi_);
    MoveWindow(bar_, margin, barTop, width, Scaled(18, dpi_), TRUE);
    // In a window too low for all the rows the height would be negative: it stops at 0.
    MoveWindow(list_, margin, top, width, std::max(0, barTop - gap - top), TRUE);
    // The names take the width the states leave.
    FitFirstColumn(list_, Scaled(80, dpi_));
}

// A list that is dropped down takes Escape for itself: it folds up.
bool ListCreationWindow::Escape() {
    if (SendMessageW(algorithm_, CB_GETDROPPEDSTATE, 0, 0) != 0 ||
        SendMessageW(form_, CB_GETDROPPEDSTATE, 0, 0) != 0)
        return false;
    core_.EscapePress();
    return true;
}

void ListCreationWindow::Tick() {
    core_.Tick();
}

// However the window goes, a running creation is cancelled and let go at once.
void ListCreationWindow::Closing() {
    core_.Closing();
}

std::optional<LRESULT> ListCreationWindow::Other(UINT message, WPARAM, LPARAM) {
    // An empty result leaves the message to the base class; a value, even 0, says it has been
    // dealt with here.
    if (message != AskMessage)
        return std::nullopt;
    Ask();
    return 0;
}

// Enter in the settings (a text field, a closed choice, the box): "Créer".
bool ListCreationWindow::EnterIn(HWND control) {
    // Any other control, such as a button or the table, keeps its own use of Enter.
    if (control != listName_ && control != listFolder_ && control != algorithm_ &&
        control != form_ && control != includeHidden_)
        return false;
    core_.StartClick();
    return true;
}

std::u16string ListCreationWindow::FieldText(HWND field) const {
    const int length = GetWindowTextLengthW(field);
    // One more character for the terminator GetWindowTextW writes. The announced length may be
    // larger than the real one, so the text is cut to the count copied: "abc" takes a buffer of 4
    // and ends at 3.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), length + 1)));
    return U16(text);
}

void ListCreationWindow::Command(int id, int code) {
    switch (id) {
    case CB_Algorithm:
    case CB_Form:
        // Sent for the user's choices only: CB_SETCURSEL in ShowSettings does not raise it, so no
        // writing_ test is needed here.
        if (code == CBN_SELCHANGE) {
            const LRESULT chosen =
                SendMessageW(id == CB_Algorithm ? algorithm_ : form_, CB_GETCURSEL, 0, 0);
            // CB_ERR is -1, when nothing is selected; cast to std::size_t it would become a huge
            // index.
            if (chosen >= 0) {
                if (id == CB_Algorithm)
                    core_.ChooseAlgorithm(static_cast<std::size_t>(chosen));
                else
                    core_.ChooseForm(static_cast<std::size_t>(chosen));
            }
        }
        break;
    case E_ListName:
        // SetWindowTextW raises EN_CHANGE before it returns, so a nonzero writing_ means the text
        // comes from this class and not from the keyboard.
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
        // The list reads the text through this pointer after the method has returned, so it must
        // live in a member and not in a local. The next cell asked for replaces it.
        cell_ = Wide(item.iSubItem == 0 ? core_.NameText(row) : core_.StateText(row));
        item.pszText = cell_.data();
    }
    return 0;
}

// The system's folder dialog, owned by this window.
void ListCreationWindow::ChooseFolder() {
    IFileOpenDialog* dialog = nullptr;
    // When the dialog can't be made, the folder stays as it was; its field can still be typed in.
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Added to the dialog's default options. FOS_FORCEFILESYSTEM keeps out virtual folders, which
    // have no path for SIGDN_FILESYSPATH to give.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    IShellItem* chosen = nullptr;
    PWSTR path = nullptr;
    // Cancelling makes Show fail, which stops the chain: chosen and path stay null and the
    // settings are left alone.
    if (SUCCEEDED(dialog->Show(window_)) && SUCCEEDED(dialog->GetResult(&chosen)) &&
        SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        const std::u16string folder = U16(path);
        // The path belongs to the caller and is freed as soon as it is copied.
        CoTaskMemFree(path);
        // Without the guard the field's EN_CHANGE would pass the folder to core_ too, before the
        // call below does.
        ++writing_;
        SetWindowTextW(listFolder_, Wide(folder).c_str());
        --writing_;
        core_.ChooseFolder(folder);
    }
    // Tested apart from the success above: GetDisplayName may fail after GetResult has given an
    // item, which must still be released.
    if (chosen != nullptr)
        chosen->Release();
    dialog->Release();
}

// --- behaviour::ListCreationView

void ListCreationWindow::SetTicking(bool ticking) {
    Ticking(ticking, static_cast<UINT>(behaviour::ListCreationWindow::kTickEvery.count()));
}

void ListCreationWindow::ShowSettings(const behaviour::CreationSettingsShown& shown) {
    if (!made_) {
        firstSettings_ = shown; // called as the behaviour is made: drawn once the parts are
        return;
    }
    // Emptied first, or each new call would add the same names again. The selection is set only
    // after the names it points into have been added.
    for (HWND combo : {algorithm_, form_})
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::u16string& name : shown.algorithms)
        SendMessageW(algorithm_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    SendMessageW(algorithm_, CB_SETCURSEL, shown.algorithm, 0);
    for (const std::u16string& name : shown.forms)
        SendMessageW(form_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    SendMessageW(form_, CB_SETCURSEL, shown.form, 0);
    // A counter rather than a flag, so that nested writes keep the guard up until the outermost
    // one ends.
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
    // form_ and listName_ are not in the list: they stay enabled, and their changes still reach
    // core_ while the rest is locked.
    for (HWND setting : {algorithm_, listFolder_, chooseFolder_, includeHidden_, start_})
        EnableWindow(setting, !locked);
    // Shown or hidden before Layout, which places the end row according to the buttons shown.
    ShowWindow(cancel_, locked ? SW_SHOWNA : SW_HIDE);
    Layout();
    if (locked)
        SetFocus(cancel_);
}

void ListCreationWindow::RowsReset() {
    // Gives the list its new number of rows; the repaint then makes it ask Notify again for the
    // texts in view.
    SendMessageW(list_, LVM_SETITEMCOUNT, core_.rowCount(), 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ListCreationWindow::RowsChanged(std::size_t first, std::size_t last) {
    // Both ends are included: 3 and 5 redraw three rows, and a single row is given twice.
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
    // The focus may be on this button since LockSettings, hence the SetFocus below, once the
    // button that takes it is visible.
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
    // Copied because Ask runs after this method has returned, when the caller's strings may be
    // gone.
    question_ = question;
    confirmLabel_ = confirmLabel;
    PostMessageW(window_, AskMessage, 0, 0);
}

// The question with the confirming button named as the behaviour names it, "Annuler" the default
// one and Escape's: Enter never replaces or leaves out a file unawares.
void ListCreationWindow::Ask() {
    // Two questions raised before the first message is served leave two messages but only the
    // later text: the first message asks it and the second ends here.
    if (question_.empty())
        return;
    const std::u16string question = std::move(question_);
    // Emptied before the box opens, as the box handles messages while it waits and must not ask
    // the same question again. A moved-from string need not be empty, hence the explicit clear.
    question_.clear();
    core_.ConfirmAnswer(
        AskWithButtons(window_, words::kTitle, question, confirmLabel_, words::kCancel, true));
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
    CloseNow();
}

} // namespace win32
