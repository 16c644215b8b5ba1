#include "window/FMain.hpp"

#include "digest/checksum_files.hpp"
#include "digest/digest_error.hpp"
#include "digest/file_exists.hpp"
#include "digest/file_md5.hpp"
#include "digest/list_opening.hpp"
#include "digest/list_report.hpp"
#include "digest/read_ahead.hpp"
#include "digest/text_rules.hpp"
#include "edition/UEdition.hpp"
#include "window/accessible_controls.hpp"
#include "window/accessible_roles.hpp"
#include "window/announcer.hpp"
#include "window/desktop_settings.hpp"
#include "window/enter_presses.hpp"
#include "window/error_reporter.hpp"
#include "window/fixed_size.hpp"
#include "window/list_check_window.hpp"
#include "window/local_file_url.hpp"
#include "window/readable_colour.hpp"
#include "window/readable_controls.hpp"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <limits>

TF_Main* F_Main = nullptr;

namespace {

std::u16string U16(const QString& text) {
    return text.toStdU16String();
}
QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QFont ArialPixels(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Which labels follow their text, and which edge they keep while doing so.
const char* const kSizedToText = "sizedToText";

void SetBase(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

} // namespace

TF_Main::TF_Main(QWidget* parent) : QWidget(parent) {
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
    Label3->setProperty(kSizedToText, "left");
    L_copy->setProperty(kSizedToText, "right");
    for (QLabel* label : {L_Title, L_FileName, Label3, L_copy})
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

// What a screen reader says for controls that show a picture, or whose label stands apart.
void TF_Main::SetAccessibleNames() {
    B_OpenFile->setAccessibleName(
        QStringLiteral("Ouvre la boite de dialogue de sélection de fichier"));
    B_Copy->setAccessibleName(QStringLiteral("Copie la signature md5 dans le presse-papiers"));
    I_Match->setAccessibleName(QStringLiteral("Le fichier correspond au checksum"));
    I_NoMatch->setAccessibleName(QStringLiteral("Le fichier ne correspond pas au checksum"));
    I_NotHashMd5->setAccessibleName(QStringLiteral("Le checksum MD5 n'est pas valide"));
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
        const bool dark = ground.lightness() < window.color(group, QPalette::WindowText).lightness();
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
    for (QAction* action : ActionEdition->actions()) {
        action->setShortcutVisibleInContextMenu(true);
        action->setIconVisibleInMenu(false);
        addAction(action);
    }
}

// From any control of the window; each button's hint names its key.
void TF_Main::AddButtonShortcuts() {
    const auto add = [this](const char* name, const QKeySequence& keys, QAbstractButton* button) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(button->isEnabled());
        addAction(action);
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
        return action;
    };
    OpenFileShortcut = add("OpenFileShortcut", QKeySequence(Qt::CTRL | Qt::Key_O), B_OpenFile);
    CopyDigestShortcut =
        add("CopyDigestShortcut", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), B_Copy);
}

void TF_Main::BindEvents() {
    connect(B_OpenFile, &QToolButton::clicked, this,
            [this] { Guarded([this] { B_OpenFileClick(B_OpenFile); }); });
    connect(B_Check, &QPushButton::clicked, this,
            [this] { Guarded([this] { B_CheckClick(B_Check); }); });
    connect(B_Close, &QPushButton::clicked, this,
            [this] { Guarded([this] { B_CloseClick(B_Close); }); });
    for (QRadioButton* button : {RB_Check, RB_Calc}) {
        // A radio button's click is raised only when it becomes the selected one.
        connect(button, &QRadioButton::toggled, this, [this, button](bool selected) {
            if (selected)
                Guarded([this, button] { ARB_Click(button); });
        });
    }
    for (QLineEdit* field : {E_Checksum, E_FileName}) {
        connect(field, &QLineEdit::textChanged, this,
                [this, field] { Guarded([this, field] { AnEditChange(field); }); });
    }
    connect(E_FileHash, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { E_FileHashChange(E_FileHash); }); });
    connect(CB_Upcase, &QCheckBox::toggled, this,
            [this] { Guarded([this] { CB_UpcaseClick(CB_Upcase); }); });
    connect(B_Copy, &QToolButton::clicked, this,
            [this] { Guarded([this] { B_CopyClick(B_Copy); }); });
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
    Guarded([this] { FormShow(this); });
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
        Guarded([this] { ARB_Click(this); });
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
        Guarded([&] { E_FileHashContextPopup(E_FileHash, at, handled); });
        if (handled)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The field's change handlers run before setText returns; an error one of them raised ends
// the handler that made the assignment too.
void TF_Main::SetFieldText(QLineEdit* field, const QString& text) {
    field->setText(text);
    error_reporter::RaiseNested();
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
    else
        box.setWidth(width);
    label->setGeometry(box);
}

// ---- The check -----------------------------------------------------------------------------

QString TF_Main::GetFileNameText() const {
    return Q(digest::TrimText(U16(E_FileName->text())));
}

QString TF_Main::GetChecksumText() const {
    if (!RB_Check->isChecked())
        return QString();
    return Q(digest::TrimText(U16(E_Checksum->text())));
}

QString TF_Main::GetFileHashText() const {
    return Q(digest::TrimText(U16(E_FileHash->text())));
}

void TF_Main::RunCheck() {
    const QString name = GetFileNameText();
    QString fileDigest;
    if (digest::IsExistingFile(U16(name))) {
        DigestProgress progress(this, Q(digest::FileNamePart(U16(name))), digestClock_,
                                progressWatcher_);
        try {
            fileDigest = Q(digest::FileMd5(U16(name), &progress));
        } catch (const digest::Cancelled&) {
            return; // the user's choice: the window stays as it was, without a message
        }
    }
    if (CB_Upcase->isChecked())
        fileDigest = Q(digest::UpperAscii(U16(fileDigest)));
    SetFieldText(E_FileHash, fileDigest);
    if (!RB_Check->isChecked())
        return;
    const QString checksum = Q(digest::TrimText(U16(E_Checksum->text())));
    ShowVerdict(digest::SameTextNoCase(U16(fileDigest), U16(checksum)));
}

void TF_Main::ShowVerdict(bool match) {
    const QString shortName = Q(digest::FileNamePart(U16(GetFileNameText())));
    I_Match->hide();
    I_NoMatch->hide();
    L_Result->setText(QString());
    // The name is put in as it is: no "%" in it is ever read as a placeholder.
    static const QString kMatch =
        QStringLiteral("L'empreinte du fichier %s, correspond bien au CheckSum entré.");
    static const QString kNoMatch =
        QStringLiteral("L'empreinte du fichier %s, ne correspond pas au CheckSum entré !");
    if (match) {
        I_Match->show();
        L_Result->setText(QString(kMatch).replace(QLatin1String("%s"), shortName));
    } else {
        I_NoMatch->show();
        L_Result->setText(QString(kNoMatch).replace(QLatin1String("%s"), shortName));
    }
    Announce(this, L_Result->text());
}

void TF_Main::UpdateCheckButton() {
    const QString name = GetFileNameText();
    const QString checksum = GetChecksumText();
    if (RB_Check->isChecked())
        B_Check->setEnabled(digest::IsExistingFile(U16(name)) && digest::IsMd5Text(U16(checksum)));
    else
        B_Check->setEnabled(digest::IsExistingFile(U16(name)));
}

void TF_Main::UpdateCopyButton() {
    B_Copy->setEnabled(digest::IsMd5Text(U16(GetFileHashText())));
    CopyDigestShortcut->setEnabled(B_Copy->isEnabled());
}

void TF_Main::B_CheckClick(QObject*) {
    RunCheck();
}

void TF_Main::E_FileHashChange(QObject*) {
    UpdateCopyButton();
}

// ---- Modes and field states ----------------------------------------------------------------

void TF_Main::FormShow(QObject*) {
    ShowInitialState();
}

void TF_Main::ShowInitialState() {
    SetCaption(L_Title, QStringLiteral("Vérification de l'empreinte MD5 d'un fichier"));
    I_NoMatch->hide();
    I_Match->hide();
    RB_Check->setChecked(true);
    error_reporter::RaiseNested(); // from its click handler, when it ran
    L_Result->setText(QString());
    ApplyMode(RB_Check);
    B_Check->setEnabled(false);
    UpdateCheckButton();
}

void TF_Main::ARB_Click(QObject* Sender) {
    ApplyMode(Sender);
}

void TF_Main::ApplyMode(QObject* sender) {
    auto* button = qobject_cast<QRadioButton*>(sender);
    if (!button)
        return;
    if (button->isChecked() && button == RB_Check) {
        SetCaption(L_Title, QStringLiteral("Vérification de l'empreinte MD5 d'un fichier"));
        L_InputCheckSum->setEnabled(true);
        E_Checksum->setEnabled(true);
        SetBase(E_Checksum, QGuiApplication::palette().color(QPalette::Base));
        SetCaption(L_FileName, QStringLiteral("Fichier dont l'empreinte MD5 est à vérifier"));
        B_Check->setText(QStringLiteral("Vérifier"));
    } else if (button->isChecked() && button == RB_Calc) {
        SetCaption(L_Title, QStringLiteral("Calcul de l'empreinte MD5 d'un fichier"));
        L_InputCheckSum->setEnabled(false);
        E_Checksum->setEnabled(false);
        SetFieldText(E_Checksum, QString());
        SetBase(E_Checksum, QGuiApplication::palette().color(QPalette::Window));
        SetCaption(L_FileName, QStringLiteral("Fichier dont l'empreinte MD5 est à calculer"));
        B_Check->setText(QStringLiteral("Calculer"));
    }
    ClearResults();
}

void TF_Main::ClearResults() {
    L_Result->setText(QString());
    SetFieldText(E_FileHash, QString());
    I_Match->hide();
    I_NoMatch->hide();
    L_NotHashMd5->hide();
    I_NotHashMd5->hide();
    UpdateCheckButton();
}

void TF_Main::AnEditChange(QObject* Sender) {
    // Any other text is the user's own from now on.
    if (Sender == E_Checksum && E_Checksum->text() != fileChecksum_)
        fileChecksum_.clear();
    ClearResults();
    if (Sender != E_Checksum)
        return;
    const QString checksum = GetChecksumText();
    if (checksum.isEmpty())
        return;
    L_NotHashMd5->setVisible(!digest::IsMd5Text(U16(checksum)));
    I_NotHashMd5->setVisible(L_NotHashMd5->isVisible());
}

std::optional<QString> TF_Main::ExecuteOpenDialog() {
    if (fileChooser_)
        return fileChooser_();
    // A new dialog at each opening: none lists the current folder before the user asks for
    // it, and nothing of an earlier one (its completion list) is left over the window. The
    // desktop's own dialog is used where its platform theme or portal offers one.
    KeepSettingsOffDisk(); // its folders and history stay within the run
    QFileDialog OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::AnyFile);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setOption(QFileDialog::DontConfirmOverwrite);
    if (!lastChosenFile_.isEmpty())
        OpenDialog1.selectFile(lastChosenFile_); // its folder and its name
    const error_reporter::SeparateLoop dialogLoop;
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
        return std::nullopt;
    lastChosenFile_ = OpenDialog1.selectedFiles().constFirst();
    return QDir::toNativeSeparators(lastChosenFile_);
}

void TF_Main::B_OpenFileClick(QObject*) {
    const auto chosen = ExecuteOpenDialog();
    if (!chosen)
        return;
    TakeChosenFile(*chosen);
}

void TF_Main::TakeChosenFile(const QString& path) {
    ChooseFile(path);
    if (!RB_Check->isChecked())
        return;
    // Checksums of another algorithm are checked in the list window; the main one is MD5's.
    if (auto sidecar = digest::SidecarToCheck(U16(path))) {
        OfferChecksum(QString());
        OpenListWindow(new ListCheckWindow(std::move(sidecar->entries), ListCheckSettings(), this),
                       sidecar->clearSigned);
        return;
    }
    OfferChecksum(Q(digest::SidecarChecksum(U16(path)).value_or(std::u16string())));
}

void TF_Main::ChooseFile(const QString& path) {
    const QString old = E_FileName->text();
    SetFieldText(E_FileName, path);
    if (!digest::SameTextNoCase(U16(old), U16(path)))
        ClearResults();
}

void TF_Main::TakeOutsideFile(const QString& path) {
    if (RB_Check->isChecked()) {
        using Kind = digest::OutsideFileUse::Kind;
        digest::OutsideFileUse use = digest::UseOfOutsideFile(U16(path));
        switch (use.kind) {
        case Kind::WholeList:
            OpenListWindow(new ListCheckWindow(std::move(use.list.entries), ListCheckSettings(), this),
                           use.list.clearSigned);
            return;
        case Kind::LongList:
            OpenListWindow(new ListCheckWindow(U16(path), ListCheckSettings(), this), false);
            return;
        case Kind::OneEntry:
            ChooseFile(Q(use.list.entries.front().path));
            OfferChecksum(Q(use.list.entries.front().checksum));
            return;
        case Kind::BrokenList:
            // Taken as an ordinary file, but not in silence.
            TakeChosenFile(path);
            error_reporter::Report(
                digest::Error(digest::list_report::BrokenListText(use.brokenLine)));
            return;
        case Kind::OrdinaryFile:
            break;
        }
    }
    TakeChosenFile(path);
}

digest::ListCheckSettings TF_Main::ListCheckSettings() const {
    return {listCheckCores_ ? listCheckCores_ : digest::UsableCores(), listCheckOneAtATime_};
}

void TF_Main::OpenListWindow(ListCheckWindow* check, bool clearSigned) {
    if (clearSigned)
        check->ShowSignatureNotVerified();
    check->show();
    check->activateWindow(); // where the input goes while it checks
}

// A checksum found beside the file, or none: it replaces one that an earlier list or sidecar
// put in the field, and fills an empty one. What the user typed or pasted stays.
void TF_Main::OfferChecksum(const QString& checksum) {
    const bool fromFile = !fileChecksum_.isEmpty() && E_Checksum->text() == fileChecksum_;
    if (!fromFile && (checksum.isEmpty() || !GetChecksumText().isEmpty()))
        return;
    fileChecksum_ = checksum;
    SetFieldText(E_Checksum, checksum);
}

namespace {

// The one local file a drag carries, or nothing: several files, a folder, a remote address.
std::optional<QString> DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const auto path = LocalFilePath(data->urls().constFirst());
    if (!path || digest::IsFolder(U16(*path)))
        return std::nullopt;
    return path;
}

} // namespace

bool TF_Main::HandleFileDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false; // plain text: the field's own drop
        if (DraggedFile(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        const auto path = DraggedFile(drop->mimeData());
        if (!path) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        Guarded([&] { TakeOutsideFile(*path); });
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

void TF_Main::B_CopyClick(QObject*) {
    QGuiApplication::clipboard()->setText(E_FileHash->text(), QClipboard::Clipboard);
}

void TF_Main::CB_UpcaseClick(QObject*) {
    const std::u16string shown = U16(E_FileHash->text());
    SetFieldText(E_FileHash,
                 Q(CB_Upcase->isChecked() ? digest::UpperAscii(shown) : digest::LowerAscii(shown)));
}

void TF_Main::B_CloseClick(QObject*) {
    close();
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
