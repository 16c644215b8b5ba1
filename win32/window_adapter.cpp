#include "win32/window_adapter.hpp"

#include "behaviour/edit_text.hpp"
#include "digest/native_path.hpp"
#include "digest/usable_cores.hpp"
#include "win32/clipboard.hpp"
#include "win32/error_box.hpp"
#include "win32/table_keys.hpp"
#include "win32/wide.hpp"

#include <richedit.h> // EM_CANREDO, which a plain edit answers too
#include <vector>

namespace win32 {

namespace {

using behaviour::Control;

ControlId Id(Control control) {
    switch (control) {
    case Control::L_Title:
        return L_Title;
    case Control::RB_Check:
        return RB_Check;
    case Control::RB_Calc:
        return RB_Calc;
    case Control::E_Checksum:
        return E_Checksum;
    case Control::L_InputCheckSum:
        return L_InputCheckSum;
    case Control::E_FileName:
        return E_FileName;
    case Control::B_OpenFile:
        return B_OpenFile;
    case Control::L_FileName:
        return L_FileName;
    case Control::B_Check:
        return B_Check;
    case Control::B_Close:
        return B_Close;
    case Control::I_Match:
        return I_Match;
    case Control::I_NoMatch:
        return I_NoMatch;
    case Control::E_FileHash:
        return E_FileHash;
    case Control::L_Result:
        return L_Result;
    case Control::CB_Upcase:
        return CB_Upcase;
    case Control::I_NotHashMd5:
        return I_NotHashMd5;
    case Control::L_NotHashMd5:
        return L_NotHashMd5;
    case Control::B_Copy:
        return B_Copy;
    case Control::Label3:
        return Label3;
    case Control::F_Main:
        break;
    }
    return ControlId{};
}

// The edit actions by the names the availability rules read, their captions and commands; their
// keys are the behaviour's table.
struct ActionDefinition {
    const char16_t* name;
    MenuId menu;
    const char16_t* caption;
    behaviour::Command command;
};
constexpr ActionDefinition actions[] = {
    {u"EditUndoCmd", PA_Undo, u"Annuler", behaviour::Command::EditUndo},
    {u"EditCutCmd", PA_Cut, u"Couper", behaviour::Command::EditCut},
    {u"EditCopyCmd", PA_Copy, u"Copier", behaviour::Command::EditCopy},
    {u"EditPasteCmd", PA_Paste, u"Coller", behaviour::Command::EditPaste},
    {u"EditSelectAllCmd", PA_SelectAll, u"Tout sélectionner", behaviour::Command::EditSelectAll},
};

// "Annuler\tCtrl+Z": the menu shows the key at the right.
std::wstring MenuCaption(const ActionDefinition& action) {
    const auto key = behaviour::KeyOf(behaviour::MainWindowShortcuts(), action.command);
    return Wide(std::u16string(action.caption) + (key ? u"\t" + behaviour::KeyText(*key) : u""));
}

behaviour::edit::FieldText FieldText(HWND field) {
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), int(text.size()))));
    return {U16(text), int(start), int(end - start)};
}

behaviour::edit::SingleLineSettings Settings(HWND field) {
    const auto limit = static_cast<unsigned>(SendMessageW(field, EM_GETLIMITTEXT, 0, 0));
    return {(GetWindowLongW(field, GWL_STYLE) & ES_NUMBER) != 0,
            limit >= 0x7FFFFFFEu ? 0 : static_cast<int>(limit)};
}

} // namespace

WindowAdapter::WindowAdapter(MainWindow& window)
    : window_(window), progress_(window.Handle(), [this] {
          if (core_ != nullptr)
              core_->CancelCheck();
      }) {
    window_.SetEvents(this);
}

WindowAdapter::~WindowAdapter() {
    window_.SetEvents(nullptr);
}

// --- The controls

std::u16string WindowAdapter::Text(Control control) const {
    return U16(window_.Text(Id(control)));
}

void WindowAdapter::SetText(Control control, const std::u16string& text) {
    window_.SetText(Id(control), Wide(text));
}

bool WindowAdapter::Checked(Control control) const {
    return SendMessageW(window_.Control(Id(control)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WindowAdapter::SetChecked(Control control, bool checked) {
    const HWND button = window_.Control(Id(control));
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (control != Control::RB_Check && control != Control::RB_Calc)
        return;
    const HWND other = window_.Control(control == Control::RB_Check ? RB_Calc : RB_Check);
    if (checked)
        SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    // Only the selected mode button is a tab stop.
    for (HWND radio : {button, other}) {
        const LONG style = GetWindowLongW(radio, GWL_STYLE);
        const bool stop = SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetWindowLongW(radio, GWL_STYLE, stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
}

bool WindowAdapter::Enabled(Control control) const {
    return IsWindowEnabled(window_.Control(Id(control))) != FALSE;
}

void WindowAdapter::SetEnabled(Control control, bool enabled) {
    window_.SetEnabled(Id(control), enabled);
}

bool WindowAdapter::Visible(Control control) const {
    return (GetWindowLongW(window_.Control(Id(control)), GWL_STYLE) & WS_VISIBLE) != 0;
}

void WindowAdapter::SetVisible(Control control, bool visible) {
    window_.SetVisible(Id(control), visible);
}

std::u16string WindowAdapter::ToolTip(Control control) const {
    return U16(window_.Hint(Id(control)));
}

void WindowAdapter::SetToolTip(Control control, const std::u16string& text) {
    window_.SetHint(Id(control), Wide(text));
}

// --- The services

std::optional<std::u16string> WindowAdapter::ChooseFile() {
    const auto chosen = openDialog_.ChooseFile(window_.Handle());
    if (!chosen)
        return std::nullopt;
    return U16(*chosen);
}

std::vector<std::u16string> WindowAdapter::ChooseFilesOrFolder() {
    std::vector<std::u16string> paths;
    for (const std::wstring& path : openDialog_.ChooseFilesOrFolder(window_.Handle()))
        paths.push_back(U16(path));
    return paths;
}

void WindowAdapter::SetClipboardText(const std::u16string& text) {
    clipboard::WriteText(window_.Handle(), text);
}

void WindowAdapter::Post(std::function<void()> task) {
    tasks_.Add(std::move(task));
    window_.WakeForTasks();
}

void WindowAdapter::RunPosted() {
    tasks_.RunAll();
}

void WindowAdapter::ShowProgress(const behaviour::ProgressView& progress) {
    progress_.Show(progress);
}

void WindowAdapter::HideProgress() {
    progress_.Hide();
}

void WindowAdapter::OpenListWindow(digest::ListToCheck list) {
    NewListWindow().Check(std::move(list), {digest::UsableCores(), std::nullopt});
}

void WindowAdapter::OpenLongListWindow(const std::u16string& listPath) {
    NewListWindow().CheckLongList(listPath, {digest::UsableCores(), std::nullopt});
}

// A list window of its own for each list; one that is closed goes once its last message is
// handled.
ListWindow& WindowAdapter::NewListWindow() {
    return *lists_.emplace_back(std::make_unique<ListWindow>(
        window_.Handle(), *this, [this](bool locked) { listsChecking_ += locked ? 1 : -1; },
        [this] {
            Post([this] {
                std::erase_if(lists_, [](const auto& list) { return list->Handle() == nullptr; });
            });
        }));
}

// A creation window of its own for each drop; one that is closed goes once its last message is
// handled.
void WindowAdapter::OpenCreationWindow(const std::vector<std::u16string>& paths) {
    creations_.push_back(std::make_unique<ListCreationWindow>(
        window_.Handle(), paths, digest::UsableCores(), [this] {
            Post([this] {
                std::erase_if(creations_,
                              [](const auto& creation) { return creation->Handle() == nullptr; });
            });
        }));
}

void WindowAdapter::ImportKeyFile(const std::u16string& path) {
    ImportKey(window_.Handle(), path);
}

// An import of its own for each file; one that is over goes once its last call has returned.
void WindowAdapter::ImportKey(HWND over, const std::optional<std::u16string>& path) {
    auto& import = *imports_.emplace_back(std::make_unique<KeyImportRun>(over, *this, [this] {
        Post([this] { std::erase_if(imports_, [](const auto& run) { return run->over(); }); });
    }));
    import.Start(path);
}

// One window of the trusted keys for the program; it goes once its last message is handled.
void WindowAdapter::OpenTrustedKeys(HWND over) {
    if (trustedKeys_ && trustedKeys_->Handle() != nullptr) {
        SetForegroundWindow(trustedKeys_->Handle());
        return;
    }
    trustedKeys_ = std::make_unique<TrustedKeysWindow>(over, *this, [this] {
        Post([this] {
            if (trustedKeys_ && trustedKeys_->Handle() == nullptr)
                trustedKeys_.reset();
        });
    });
}

bool WindowAdapter::ListDialogMessage(MSG& message) {
    for (const auto& list : lists_)
        if (list->DialogMessage(message))
            return true;
    if (trustedKeys_ && trustedKeys_->DialogMessage(message))
        return true;
    for (const auto& creation : creations_)
        if (creation->DialogMessage(message))
            return true;
    return false;
}

// The program ends with its main window: a list check still running is cancelled with it.
void WindowAdapter::Closing() {
    if (trustedKeys_)
        trustedKeys_->CloseNow();
    for (const auto& list : lists_)
        list->CloseNow();
    for (const auto& creation : creations_)
        creation->CloseNow();
}

void WindowAdapter::Announce(const std::u16string& text) {
    (void)text;
    // The verdict's label has changed its name: screen readers that follow it say it.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_.Control(L_Result), OBJID_CLIENT, CHILDID_SELF);
}

void WindowAdapter::ShowError(const std::u16string& title, const std::u16string& text) {
    ShowErrorBox(window_.Handle(), title, text);
}

std::u16string WindowAdapter::ProgramPath() const {
    return ProgramFilePath();
}

void WindowAdapter::CloseWindow() {
    PostMessageW(window_.Handle(), WM_CLOSE, 0, 0);
}

// --- What the user did

void WindowAdapter::Shown() {
    core_->FormShow();
}

void WindowAdapter::Clicked(ControlId id) {
    switch (id) {
    case RB_Check:
        core_->ARB_Click(Control::RB_Check);
        break;
    case RB_Calc:
        core_->ARB_Click(Control::RB_Calc);
        break;
    case B_Check:
        core_->B_CheckClick();
        break;
    case B_OpenFile:
        core_->B_OpenFileClick();
        break;
    case B_Copy:
        core_->B_CopyClick();
        break;
    case B_Close:
        core_->B_CloseClick();
        break;
    case CB_Upcase:
        core_->CB_UpcaseClick();
        break;
    default:
        break;
    }
}

void WindowAdapter::TextChanged(ControlId id) {
    if (id == E_Checksum)
        core_->AnEditChange(Control::E_Checksum);
    else if (id == E_FileName)
        core_->AnEditChange(Control::E_FileName);
}

void WindowAdapter::FilesDropped(HDROP drop) {
    std::vector<std::u16string> paths;
    constexpr UINT kHowMany = 0xFFFFFFFF; // asks for the number of files dropped
    const UINT count = DragQueryFileW(drop, kHowMany, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        paths.push_back(U16(path));
    }
    core_->FilesDropped(paths);
}

// --- The edit commands on the focused field

std::optional<ControlId> WindowAdapter::FocusedField() const {
    const HWND focus = GetFocus();
    for (ControlId id : {E_Checksum, E_FileName, E_FileHash})
        if (focus == window_.Control(id))
            return id;
    return std::nullopt;
}

// The menu's opening event: each action enabled from the focused field's state.
void WindowAdapter::UpdateEditActions() {
    std::optional<behaviour::edit::FocusedField> focused;
    if (const auto id = FocusedField()) {
        const HWND field = window_.Control(*id);
        focused = behaviour::edit::FocusedField{
            behaviour::edit::FieldKind::SingleLine, FieldText(field),
            SendMessageW(field, EM_CANUNDO, 0, 0) != 0, SendMessageW(field, EM_CANREDO, 0, 0) != 0};
    }
    for (int i = 0; i < ActionCount; ++i)
        enabled_[i] =
            behaviour::edit::ActionEnabled(actions[i].name, focused, clipboard::HoldsText);
}

void WindowAdapter::Execute(Action action) {
    const auto id = FocusedField();
    if (!id)
        return;
    const HWND field = window_.Control(*id);
    switch (action) {
    case Undo:
        SendMessageW(field, EM_UNDO, 0, 0);
        break;
    case Cut:
        SendMessageW(field, WM_CUT, 0, 0);
        break;
    case Copy:
        SendMessageW(field, WM_COPY, 0, 0);
        break;
    case SelectAll:
        SendMessageW(field, EM_SETSEL, 0, -1);
        break;
    case Paste:
        if (GetWindowLongW(field, GWL_STYLE) & ES_READONLY)
            return;
        behaviour::Guard(*this, [&] { PasteText(*id, clipboard::ReadText(window_.Handle())); });
        break;
    case ActionCount:
        break;
    }
}

// The cleaned paste into a single-line field; its change told as the user's when the text
// differs.
void WindowAdapter::PasteText(ControlId id, const std::u16string& text) {
    const HWND field = window_.Control(id);
    const behaviour::edit::FieldText before = FieldText(field);
    const behaviour::edit::FieldText after =
        behaviour::edit::PasteIntoSingleLine(before, text, Settings(field));
    if (after.text != before.text) {
        window_.SetText(id, Wide(after.text));
        TextChanged(id);
    }
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(after.start),
                 static_cast<LPARAM>(after.start + after.length));
}

void WindowAdapter::ContextMenu(ControlId id, POINT at) {
    // The digest field refuses every context menu; it has taken the focus all the same.
    if (id == E_FileHash || Busy())
        return;
    UpdateEditActions();
    const HMENU menu = CreatePopupMenu();
    for (int i = 0; i < ActionCount; ++i) {
        AppendMenuW(menu, MF_STRING | (enabled_[i] ? MF_ENABLED : MF_GRAYED), actions[i].menu,
                    MenuCaption(actions[i]).c_str());
        if (i == Undo || i == Paste)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); // NHide, N4
    }
    const auto chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0,
                                       window_.Handle(), nullptr);
    DestroyMenu(menu);
    for (int i = 0; i < ActionCount; ++i)
        if (chosen == actions[i].menu && enabled_[i])
            Execute(static_cast<Action>(i));
}

bool WindowAdapter::Shortcut(UINT virtualKey, bool control, bool shift) {
    const auto key = TableKey(virtualKey, control, shift);
    const auto command =
        key ? behaviour::CommandOf(behaviour::MainWindowShortcuts(), *key) : std::nullopt;
    if (!command)
        return false;
    switch (*command) {
    case behaviour::Command::OpenFile:
        core_->B_OpenFileClick();
        return true;
    case behaviour::Command::CopyDigest:
        // The copy button, while it may be pressed.
        if (IsWindowEnabled(window_.Control(B_Copy)))
            core_->B_CopyClick();
        return true;
    default:
        break;
    }
    if (key->name == behaviour::Key::Name::Insert) {
        // The field's own paste key: the cleaned paste, as for a paste message.
        const auto field = FocusedField();
        return field && PasteMessage(*field);
    }
    for (int i = 0; i < ActionCount; ++i) {
        if (actions[i].command != *command)
            continue;
        if (FocusedField()) {
            // The field's menu takes the key: its opening event first, then the command if
            // it is enabled; the key is used up either way.
            UpdateEditActions();
            if (enabled_[i])
                Execute(static_cast<Action>(i));
            return true;
        }
        // Elsewhere the action list takes it, with the states last set.
        if (!enabled_[i])
            return false;
        Execute(static_cast<Action>(i));
        return true;
    }
    return false;
}

bool WindowAdapter::ProgressDialogMessage(MSG& message) {
    const HWND progress = progress_.Handle();
    if (progress == nullptr || (message.hwnd != progress && !IsChild(progress, message.hwnd)))
        return false;
    if (message.message == WM_KEYDOWN) {
        const auto key = PressedKey(static_cast<UINT>(message.wParam));
        if (key && behaviour::CommandOf(behaviour::ProgressShortcuts(), *key) ==
                       behaviour::Command::CancelCheck) {
            if (core_ != nullptr)
                core_->CancelCheck();
            return true;
        }
    }
    // Tab, Enter and Space on its button; its Escape is the table's, above.
    return IsDialogMessageW(progress, &message) != FALSE;
}

bool WindowAdapter::PasteMessage(ControlId id) {
    // Shift+Insert, the edit's own menu, or another program's paste message: the cleaned paste.
    if (!Busy() && !(GetWindowLongW(window_.Control(id), GWL_STYLE) & ES_READONLY)) {
        behaviour::Guard(*this, [&] { PasteText(id, clipboard::ReadText(window_.Handle())); });
    }
    return true;
}

bool WindowAdapter::OutsideText(ControlId id, const std::wstring& text) {
    // Another program (an assistive tool) puts a whole text in: the cleaned paste over the
    // field's whole text. Refused while a check runs and in the read-only digest field.
    const HWND field = window_.Control(id);
    if (Busy() || (GetWindowLongW(field, GWL_STYLE) & ES_READONLY))
        return true;
    SendMessageW(field, EM_SETSEL, 0, -1);
    PasteText(id, U16(text));
    return true;
}

} // namespace win32
