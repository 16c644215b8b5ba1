#include "window/FMain.hpp"

#include "behaviour/main_texts.hpp"
#include "digest/usable_cores.hpp"
#include "edition/UEdition.hpp"
#include "window/accessible_controls.hpp"
#include "window/accessible_roles.hpp"
#include "window/announcer.hpp"
#include "window/desktop_settings.hpp"
#include "window/enter_presses.hpp"
#include "window/error_reporter.hpp"
#include "window/fixed_size.hpp"
#include "window/key_import_box.hpp"
#include "window/list_check_window.hpp"
#include "window/list_creation_dialog.hpp"
#include "window/local_file_url.hpp"
#include "window/readable_colour.hpp"
#include "window/readable_controls.hpp"
#include "window/table_keys.hpp"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <array>
#include <limits>

TF_Main* F_Main = nullptr;

namespace {

using behaviour::Control;

std::u16string U16(const QString& text) {
    return text.toStdU16String();
}
QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Counts the behaviour's own writes to the controls, whose signals are then not the user's.
class Writing {
  public:
    explicit Writing(int& depth) : depth_(++depth) {}
    ~Writing() { --depth_; }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

  private:
    int& depth_;
};

QFont ArialPixels(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Which labels follow their text, and which edge they keep while doing so.
const char* const kSizedToText = "sizedToText";
// The whole text a control's hint shows when the control is too narrow for it.
const char* const kWholeText = "wholeText";
// A label's width as defined, which one that grows with its text never goes under.
const char* const kDefinedWidth = "definedWidth";

void SetBase(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

} // namespace

TF_Main::TF_Main(QWidget* parent) : QWidget(parent), core_(*this, *this) {
    accessible_controls::Serve(this);
    ServeAccessibleRoles();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    KeepFixedSize(this, QSize(587, 464));
    SetFonts();
    // The fields set no length limit; Qt's default would cut a text at 32767 characters.
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{E_Checksum, E_FileName, E_FileHash})
        field->setMaxLength(std::numeric_limits<int>::max());
    L_Title->setProperty(kSizedToText, "left");
    L_FileName->setProperty(kSizedToText, "left");
    // Wide enough for the MD5 text, wider when a longer name of a digest needs it.
    L_InputCheckSum->setProperty(kSizedToText, "grow");
    L_InputCheckSum->setProperty(kDefinedWidth, L_InputCheckSum->width());
    Label3->setProperty(kSizedToText, "left");
    L_copy->setProperty(kSizedToText, "right");
    for (QLabel* label : {L_Title, L_FileName, L_InputCheckSum, Label3, L_copy})
        SetCaption(label, label->text());
    SetTextColours();
    for (QPushButton* button : {B_Check, B_Close}) {
        button->setCursor(Qt::PointingHandCursor);
        PressOnEnter(button);
    }
    SetAccessibleNames();

    BuildEditMenu();
    AddButtonShortcuts();
    BindEvents();
    RB_Check->setFocus();
    Guarded([this] { FormCreate(this); });
    // Installed after the edit menu's own filter so that it is asked first.
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{E_Checksum, E_FileName, E_FileHash})
        field->installEventFilter(this);
    setAcceptDrops(true);
}

TF_Main::~TF_Main() = default;

// What a screen reader says for controls that show a picture, or whose label stands apart.
void TF_Main::SetAccessibleNames() {
    B_OpenFile->setAccessibleName(
        QStringLiteral("Ouvre la boite de dialogue de sélection de fichier"));
    B_Copy->setAccessibleName(QStringLiteral("Copie la signature md5 dans le presse-papiers"));
    I_Match->setAccessibleName(QStringLiteral("Le fichier correspond au checksum"));
    I_NoMatch->setAccessibleName(QStringLiteral("Le fichier ne correspond pas au checksum"));
    I_NotHashMd5->setAccessibleName(QStringLiteral("Le checksum n'est pas valide"));
    I_Title->setAccessibleName(QStringLiteral("Bandeau"));
    E_Checksum->setAccessibleName(L_InputCheckSum->text());
    E_FileName->setAccessibleName(QStringLiteral("Fichier"));
    E_FileHash->setAccessibleName(QStringLiteral("Empreinte MD5 du fichier"));
    L_InputCheckSum->setBuddy(E_Checksum);
    L_FileName->setBuddy(E_FileName);
    Label3->setBuddy(E_FileHash);
}

// The title stands on the banner. The maker's notice is in the button shadow colour; under a
// dark theme that colour can be nearly the window's own, and there it is moved towards the
// text just enough to be read (3:1). A light theme keeps it as it is.
void TF_Main::SetTextColours() {
    QPalette title = L_Title->palette();
    title.setColor(QPalette::WindowText, Qt::white);
    L_Title->setPalette(title);
    const QPalette window = QApplication::palette(this);
    QPalette notice = window;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor ground = window.color(group, QPalette::Window);
        const QColor shadow = window.color(group, QPalette::Dark);
        const bool dark =
            ground.lightness() < window.color(group, QPalette::WindowText).lightness();
        notice.setColor(group, QPalette::WindowText, dark ? ReadableOn(shadow, ground) : shadow);
    }
    L_copy->setPalette(notice);
    KeepControlsReadable(this);
}

void TF_Main::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        SetTextColours();
}

void TF_Main::SetFonts() {
    setFont(ArialPixels(11));
    L_Title->setFont(ArialPixels(21, true));
    L_Result->setFont(ArialPixels(15));
    L_copy->setFont(ArialPixels(11));
    E_FileHash->setFont(ArialPixels(12));
}

void TF_Main::BuildEditMenu() {
    PM_Edition = new QMenu(this);
    PM_Edition->setObjectName(QStringLiteral("PM_Edition"));
    // A menu entry in Qt is its action itself: the entries are the actions of ActionEdition.
    PA_Undo = EditUndoCmd;
    PA_Cut = EditCutCmd;
    PA_Copy = EditCopyCmd;
    PA_Paste = EditPasteCmd;
    PA_SelectAll = EditSelectAllCmd;
    PM_Edition->addAction(PA_Undo);
    NHide = PM_Edition->addSeparator();
    NHide->setObjectName(QStringLiteral("NHide"));
    PM_Edition->addActions({PA_Cut, PA_Copy, PA_Paste});
    N4 = PM_Edition->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    PM_Edition->addAction(PA_SelectAll);
    ActionEdition->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const std::pair<QAction*, behaviour::Command> commands[] = {
        {EditUndoCmd, behaviour::Command::EditUndo},
        {EditCutCmd, behaviour::Command::EditCut},
        {EditCopyCmd, behaviour::Command::EditCopy},
        {EditPasteCmd, behaviour::Command::EditPaste},
        {EditSelectAllCmd, behaviour::Command::EditSelectAll},
    };
    for (const auto& [action, command] : commands)
        action->setShortcut(
            KeySequence(*behaviour::KeyOf(behaviour::MainWindowShortcuts(), command)));
    for (QAction* action : ActionEdition->actions()) {
        action->setShortcutVisibleInContextMenu(true);
        action->setIconVisibleInMenu(false);
        addAction(action);
    }
}

// From any control of the window; each button's hint names its key.
void TF_Main::AddButtonShortcuts() {
    const auto add = [this](const char* name, behaviour::Command command, QAbstractButton* button) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(
            KeySequence(*behaviour::KeyOf(behaviour::MainWindowShortcuts(), command)));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(button->isEnabled());
        addAction(action);
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
        return action;
    };
    OpenFileShortcut = add("OpenFileShortcut", behaviour::Command::OpenFile, B_OpenFile);
    CopyDigestShortcut = add("CopyDigestShortcut", behaviour::Command::CopyDigest, B_Copy);
}

// What the user does goes to the behaviour; what the behaviour writes itself is not reported
// back (writing_).
void TF_Main::BindEvents() {
    connect(B_OpenFile, &QToolButton::clicked, this, [this] { B_OpenFileClick(B_OpenFile); });
    connect(B_Check, &QPushButton::clicked, this, [this] { B_CheckClick(B_Check); });
    connect(B_Close, &QPushButton::clicked, this, [this] { B_CloseClick(B_Close); });
    for (QRadioButton* button : {RB_Check, RB_Calc}) {
        connect(button, &QRadioButton::toggled, this, [this, button](bool selected) {
            if (selected && !writing_)
                ARB_Click(button);
        });
    }
    for (QLineEdit* field : {E_Checksum, E_FileName}) {
        connect(field, &QLineEdit::textChanged, this, [this, field] {
            if (!writing_)
                AnEditChange(field);
        });
    }
    connect(CB_Upcase, &QCheckBox::toggled, this, [this] {
        if (!writing_)
            CB_UpcaseClick(CB_Upcase);
    });
    connect(B_Copy, &QToolButton::clicked, this, [this] { B_CopyClick(B_Copy); });
    connect(PM_Edition, &QMenu::aboutToShow, this,
            [this] { Guarded([this] { PM_EditionPopup(PM_Edition); }); });
    const std::pair<QAction*, void (TF_Main::*)(QObject*)> executes[] = {
        {EditUndoCmd, &TF_Main::EditUndoCmdExecute},
        {EditCutCmd, &TF_Main::EditCutCmdExecute},
        {EditCopyCmd, &TF_Main::EditCopyCmdExecute},
        {EditPasteCmd, &TF_Main::EditPasteCmdExecute},
        {EditSelectAllCmd, &TF_Main::EditSelectAllCmdExecute},
    };
    for (const auto& [action, handler] : executes) {
        connect(action, &QAction::triggered, this, [this, action = action, handler = handler] {
            Guarded([&] { (this->*handler)(action); });
        });
    }
}

void TF_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing is the program's own; restoring from the taskbar is not.
    if (event->spontaneous())
        return;
    FormShow(this);
    CentreInWorkArea();
}

// The program ends with its main window: a list check still running is cancelled with it.
void TF_Main::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    for (auto* check : findChildren<ListCheckWindow*>(Qt::FindDirectChildrenOnly))
        check->close();
}

void TF_Main::CentreInWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(area.x() + (area.width() - frame.width()) / 2,
         area.y() + (area.height() - frame.height()) / 2);
}

void TF_Main::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !childAt(event->position().toPoint()))
        ARB_Click(this);
}

namespace {

// A middle click on a desktop with a selection (X11) pastes it where the field was clicked.
bool IsSelectionPaste(const QEvent* event) {
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton &&
           QGuiApplication::clipboard()->supportsSelection();
}

} // namespace

bool TF_Main::eventFilter(QObject* watched, QEvent* event) {
    const bool field = watched == E_Checksum || watched == E_FileName || watched == E_FileHash;
    if (field && HandleFileDrag(event))
        return true;
    if (field && IsSelectionPaste(event)) {
        // The field's own paste would take the selection as it is, asking its owner up to
        // three times: the edit commands' paste asks once and cleans the text.
        auto* target = static_cast<QLineEdit*>(watched);
        Guarded([target] {
            target->deselect();
            edition::PasteInto(target, QClipboard::Selection);
        });
        return true;
    }
    if (watched == E_FileHash && event->type() == QEvent::ContextMenu) {
        bool handled = false;
        const QPoint at = static_cast<QContextMenuEvent*>(event)->pos();
        E_FileHashContextPopup(E_FileHash, at, handled);
        if (handled)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TF_Main::SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    const QString edge = label->property(kSizedToText).toString();
    if (edge.isEmpty())
        return;
    const int width = QFontMetrics(label->font()).horizontalAdvance(text);
    QRect box = label->geometry();
    if (edge == QLatin1String("right"))
        box.setLeft(box.right() + 1 - width);
    else if (edge == QLatin1String("grow"))
        box.setWidth(std::max(width, label->property(kDefinedWidth).toInt()));
    else
        box.setWidth(width);
    label->setGeometry(box);
}

// ---- The handlers: each reports to the behaviour what the user did --------------------------

void TF_Main::FormShow(QObject*) {
    core_.FormShow();
}

void TF_Main::ARB_Click(QObject* Sender) {
    core_.ARB_Click(Sender == RB_Check  ? Control::RB_Check
                    : Sender == RB_Calc ? Control::RB_Calc
                                        : Control::F_Main);
}

void TF_Main::AnEditChange(QObject* Sender) {
    core_.AnEditChange(Sender == E_Checksum ? Control::E_Checksum : Control::E_FileName);
}

void TF_Main::B_CheckClick(QObject*) {
    core_.B_CheckClick();
}

void TF_Main::B_OpenFileClick(QObject*) {
    core_.B_OpenFileClick();
}

void TF_Main::B_CopyClick(QObject*) {
    core_.B_CopyClick();
}

void TF_Main::CB_UpcaseClick(QObject*) {
    core_.CB_UpcaseClick();
}

void TF_Main::B_CloseClick(QObject*) {
    core_.B_CloseClick();
}

void TF_Main::TakeOutsideFile(const QString& path) {
    core_.TakeOutsideFile(U16(path));
}

// ---- The controls, as the behaviour sees them ----------------------------------------------

QWidget* TF_Main::Widget(Control control) const {
    // In the order of behaviour::Control.
    const std::array<QWidget*, std::size_t(Control::Label3) + 1> widgets{const_cast<TF_Main*>(this),
                                                                         L_Title,
                                                                         RB_Check,
                                                                         RB_Calc,
                                                                         E_Checksum,
                                                                         L_InputCheckSum,
                                                                         E_FileName,
                                                                         B_OpenFile,
                                                                         L_FileName,
                                                                         B_Check,
                                                                         B_Close,
                                                                         I_Match,
                                                                         I_NoMatch,
                                                                         E_FileHash,
                                                                         L_Result,
                                                                         CB_Upcase,
                                                                         I_NotHashMd5,
                                                                         L_NotHashMd5,
                                                                         B_Copy,
                                                                         Label3};
    return widgets.at(std::size_t(control));
}

std::u16string TF_Main::Text(Control control) const {
    QWidget* widget = Widget(control);
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return U16(field->text());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return U16(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return U16(button->text());
    return {};
}

void TF_Main::SetText(Control control, const std::u16string& text) {
    const Writing writing(writing_);
    QWidget* widget = Widget(control);
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        field->setText(Q(text));
    else if (auto* label = qobject_cast<QLabel*>(widget))
        SetCaption(label, Q(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(Q(text));
}

bool TF_Main::Checked(Control control) const {
    auto* button = qobject_cast<QAbstractButton*>(Widget(control));
    return button && button->isChecked();
}

void TF_Main::SetChecked(Control control, bool checked) {
    const Writing writing(writing_);
    if (auto* button = qobject_cast<QAbstractButton*>(Widget(control)))
        button->setChecked(checked);
}

bool TF_Main::Enabled(Control control) const {
    return Widget(control)->isEnabled();
}

void TF_Main::SetEnabled(Control control, bool enabled) {
    const Writing writing(writing_);
    Widget(control)->setEnabled(enabled);
    if (control == Control::E_Checksum)
        SetBase(E_Checksum,
                QGuiApplication::palette().color(enabled ? QPalette::Base : QPalette::Window));
    if (control == Control::B_Copy)
        CopyDigestShortcut->setEnabled(enabled);
}

bool TF_Main::Visible(Control control) const {
    return !Widget(control)->isHidden();
}

void TF_Main::SetVisible(Control control, bool visible) {
    const Writing writing(writing_);
    Widget(control)->setVisible(visible);
}

std::u16string TF_Main::ToolTip(Control control) const {
    return U16(Widget(control)->property(kWholeText).toString());
}

// The hint is kept whole, and shown only while the field's text is wider than the field: a
// text that fits needs none.
void TF_Main::SetToolTip(Control control, const std::u16string& text) {
    QWidget* widget = Widget(control);
    widget->setProperty(kWholeText, Q(text));
    ShowWholeTextHint(widget);
}

void TF_Main::ShowWholeTextHint(QWidget* widget) {
    const QString whole = widget->property(kWholeText).toString();
    auto* field = qobject_cast<QLineEdit*>(widget);
    const int room = field ? field->contentsRect().width() - 8 : widget->width();
    const bool wider = !whole.isEmpty() &&
                       QFontMetrics(widget->font()).horizontalAdvance(whole) > room;
    // A checksum's digits are plain text, never read as markup.
    widget->setToolTip(wider ? whole : QString());
}

// ---- The services the behaviour asks for -----------------------------------------------------

std::optional<QStringList> TF_Main::ExecuteOpenDialog(bool severalOrFolder) {
    if (fileChooser_) {
        const auto answer = fileChooser_();
        if (!answer)
            return std::nullopt;
        return QStringList{*answer};
    }
    // A new dialog at each opening: none lists the current folder before the user asks for
    // it, and nothing of an earlier one (its completion list) is left over the window. The
    // desktop's own dialog is used where its platform theme or portal offers one.
    KeepSettingsOffDisk(); // its folders and history stay within the run
    QFileDialog OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(severalOrFolder ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setOption(QFileDialog::DontConfirmOverwrite);
    if (lastChosenIsFolder_)
        OpenDialog1.setDirectory(lastChosenFile_);
    else if (!lastChosenFile_.isEmpty())
        OpenDialog1.selectFile(lastChosenFile_); // its folder and its name
    // Compute mode's dialog also chooses the folder it shows. The button lives in Qt's own
    // dialog: the desktop's has no room for one.
    constexpr int kFolderChosen = 2;
    if (severalOrFolder) {
        OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
        auto* buttons = OpenDialog1.findChild<QDialogButtonBox*>();
        QPushButton* chooseFolder =
            buttons->addButton(Q(std::u16string(behaviour::main_texts::kChooseThisFolder)),
                               QDialogButtonBox::ActionRole);
        chooseFolder->setObjectName(QStringLiteral("B_ChooseFolder"));
        connect(chooseFolder, &QPushButton::clicked, &OpenDialog1,
                [&OpenDialog1] { static_cast<QDialog&>(OpenDialog1).done(kFolderChosen); });
    }
    const int answer = OpenDialog1.exec();
    if (answer == kFolderChosen) {
        lastChosenFile_ = OpenDialog1.directory().absolutePath();
        lastChosenIsFolder_ = true;
        return QStringList{QDir::toNativeSeparators(lastChosenFile_)};
    }
    const QStringList chosen = OpenDialog1.selectedFiles();
    if (answer != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    lastChosenFile_ = chosen.constFirst();
    lastChosenIsFolder_ = false;
    QStringList paths;
    for (const QString& path : chosen)
        paths << QDir::toNativeSeparators(path);
    return paths;
}

std::optional<std::u16string> TF_Main::ChooseFile() {
    const auto chosen = ExecuteOpenDialog(false);
    if (!chosen)
        return std::nullopt;
    return U16(chosen->constFirst());
}

std::vector<std::u16string> TF_Main::ChooseFilesOrFolder() {
    std::vector<std::u16string> paths;
    for (const QString& path : ExecuteOpenDialog(true).value_or(QStringList()))
        paths.push_back(U16(path));
    return paths;
}

void TF_Main::SetClipboardText(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(Q(text), QClipboard::Clipboard);
}

void TF_Main::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// The one place where this window refuses input while a check runs.
void TF_Main::RefuseInput(bool refused) {
    if (refused && !checkLock_)
        checkLock_ = std::make_unique<InputLock>(this);
    else if (!refused)
        checkLock_.reset();
}

void TF_Main::ShowProgress(const behaviour::ProgressView& view) {
    if (!progress_) {
        progress_ = new DigestProgressDialog(Q(view.fileName), this);
        connect(progress_, &DigestProgressDialog::cancelRequested, this,
                [this] { core_.CancelCheck(); });
        progress_->show();
    }
    progress_->Show(view);
    if (progressWatcher_)
        progressWatcher_(*progress_);
}

void TF_Main::HideProgress() {
    if (!progress_)
        return;
    // Its own click may be what ends the check: it goes once that click is done, and is no
    // longer the window's meanwhile.
    progress_->hide();
    progress_->setParent(nullptr);
    progress_->deleteLater();
    progress_ = nullptr;
}

digest::ListCheckSettings TF_Main::ListCheckSettings() const {
    return {listCheckCores_ ? listCheckCores_ : digest::UsableCores(), listCheckOneAtATime_};
}

void TF_Main::OpenListWindow(digest::ListToCheck list) {
    ShowListWindow(new ListCheckWindow(std::move(list), ListCheckSettings(), this));
}

void TF_Main::OpenLongListWindow(const std::u16string& listPath) {
    ShowListWindow(new ListCheckWindow(listPath, ListCheckSettings(), this));
}

void TF_Main::OpenCreationWindow(const std::vector<std::u16string>& paths) {
    auto* creation = new ListCreationDialog(paths, listCheckCores_, listCheckOneAtATime_, this);
    creation->show();
    creation->activateWindow();
}

void TF_Main::ImportKeyFile(const std::u16string& path) {
    KeyImportBox::ImportFile(this, Q(path));
}

void TF_Main::ShowListWindow(ListCheckWindow* check) {
    check->show();
    check->activateWindow(); // where the input goes while it checks
}

void TF_Main::Announce(const std::u16string& text) {
    ::Announce(this, Q(text));
}

void TF_Main::ShowError(const std::u16string& title, const std::u16string& text) {
    error_reporter::ApplicationBox().ShowError(title, text);
}

std::u16string TF_Main::ProgramPath() const {
    return error_reporter::ApplicationBox().ProgramPath();
}

void TF_Main::CloseWindow() {
    close();
}

namespace {

// The local paths a drag carries; none when any of them is a remote address.
std::vector<std::u16string> DraggedPaths(const QMimeData* data) {
    std::vector<std::u16string> paths;
    for (const QUrl& url : data->urls()) {
        const auto path = LocalFilePath(url);
        if (!path)
            return {};
        paths.push_back(U16(*path));
    }
    return paths;
}

} // namespace

bool TF_Main::HandleFileDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false; // plain text: the field's own drop
        if (core_.AcceptsDrop(DraggedPaths(drag->mimeData())))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        const std::vector<std::u16string> paths = DraggedPaths(drop->mimeData());
        if (!core_.AcceptsDrop(paths)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        core_.FilesDropped(paths);
        return true;
    }
    default:
        return false;
    }
}

void TF_Main::dragEnterEvent(QDragEnterEvent* event) {
    if (!HandleFileDrag(event))
        event->ignore();
}

void TF_Main::dragMoveEvent(QDragMoveEvent* event) {
    if (!HandleFileDrag(event))
        event->ignore();
}

void TF_Main::dropEvent(QDropEvent* event) {
    if (!HandleFileDrag(event))
        event->ignore();
}

// ---- Edit commands and their menu ----------------------------------------------------------

void TF_Main::FormCreate(QObject*) {
    edition::AttachEditMenu(this, PM_Edition);
}

void TF_Main::PM_EditionPopup(QObject*) {
    edition::UpdateEditActions(this, ActionEdition->actions());
}

void TF_Main::E_FileHashContextPopup(QObject*, const QPoint&, bool& Handled) {
    Handled = true;
}

void TF_Main::EditUndoCmdExecute(QObject*) {
    edition::EditUndo(this);
}
void TF_Main::EditCutCmdExecute(QObject*) {
    edition::EditCut(this);
}
void TF_Main::EditCopyCmdExecute(QObject*) {
    edition::EditCopy(this);
}
void TF_Main::EditPasteCmdExecute(QObject*) {
    edition::EditPaste(this);
}
void TF_Main::EditSelectAllCmdExecute(QObject*) {
    edition::EditSelectAll(this);
}
