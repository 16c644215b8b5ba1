/*
 * Draws the window that makes a checksum list and hands what the user does to core_, which decides
 * what follows. Signals, key presses and the close event call into core_; it answers through the
 * view methods, which write to the widgets, the timer and the models. core_ is built before any
 * widget exists, so settings it shows that early are kept in firstSettings_ and drawn at the end
 * of the constructor. Questions and the folder chooser open without blocking, so their answers
 * come later as signals, when the state may have changed.
 */
#include "window/list_creation_dialog.hpp"

#include "digest/usable_cores.hpp"
#include "window/announcer.hpp"
#include "window/enter_presses.hpp"
#include "window/error_reporter.hpp"
#include "window/list_creation_model.hpp"
#include "window/table_keys.hpp"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace words = behaviour::creation_words;

// Copies the text, so the result outlives the view. The length is passed because a view need not
// end in a zero.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// The size is passed along, so a zero character inside the text does not cut it short.
std::u16string U16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          std::size_t(text.size()));
}

// Plain text is forced because a label otherwise guesses the format: a file named "<b>x</b>" would
// be drawn as a bold x. The parent owns the label.
QLabel* PlainLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// core_ receives this window as its view before the body below has run. The widget pointers are
// null by then, not garbage, because the header initialises them and declares them ahead of core_;
// keep that order. A cores value of 0 is replaced by the machine's usable cores, any other is
// passed on as it is.
ListCreationDialog::ListCreationDialog(std::vector<std::u16string> given, unsigned cores,
                                       std::optional<bool> oneAtATime, QWidget* owner)
    : QWidget(owner, Qt::Window),
      core_(*this, std::move(given), cores ? cores : digest::UsableCores(), oneAtATime) {
    setObjectName(QStringLiteral("F_ListCreation"));
    setWindowTitle(Q(words::kTitle));
    // Closing the window also deletes it, so whoever keeps a pointer to it needs one that notices,
    // such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        setFont(owner->font()); // a window of its own does not inherit it

    // The settings.
    algorithm_ = new QComboBox(this);
    algorithm_->setObjectName(QStringLiteral("CB_Algorithm"));
    form_ = new QComboBox(this);
    form_->setObjectName(QStringLiteral("CB_Form"));
    listName_ = new QLineEdit(this);
    listName_->setObjectName(QStringLiteral("E_ListName"));
    listFolder_ = new QLineEdit(this);
    listFolder_->setObjectName(QStringLiteral("E_ListFolder"));
    chooseFolder_ = new QPushButton(Q(words::kChooseFolder), this);
    chooseFolder_->setObjectName(QStringLiteral("B_ChooseFolder"));
    includeHidden_ = new QCheckBox(Q(words::kIncludeHidden), this);
    includeHidden_->setObjectName(QStringLiteral("CB_IncludeHidden"));
    start_ = new QPushButton(Q(words::kStart), this);
    start_->setObjectName(QStringLiteral("B_Start"));

    auto* settings = new QFormLayout;
    // The label is made by hand so that its buddy can be set: the shortcut in the caption then
    // reaches the field even when the field sits inside a row with other widgets. Without a row,
    // the field itself fills the line.
    const auto addRow = [&](std::u16string_view caption, QWidget* field, QLayout* row = nullptr) {
        auto* label = new QLabel(Q(caption), this);
        label->setBuddy(field);
        if (row)
            settings->addRow(label, row);
        else
            settings->addRow(label, field);
    };
    addRow(words::kAlgorithmLabel, algorithm_);
    addRow(words::kFormLabel, form_);
    addRow(words::kNameLabel, listName_);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(listFolder_, 1);
    folderRow->addWidget(chooseFolder_);
    addRow(words::kFolderLabel, listFolder_, folderRow);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(includeHidden_, 1);
    startRow->addWidget(start_);
    settings->addRow(startRow);

    // The rows and the progress.
    model_ = new ListCreationModel(core_, this);
    // The model reads its cells straight from core_, so no rows are handed over here.
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("LV_Files"));
    table_->setAccessibleName(Q(words::kTableName));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the table for the next control instead of walking through its cells.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    // Every row as high as the font asks: nothing is measured row by row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height follows the font: a font 16 pixels high gives rows of 22.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // The name column takes whatever width is left; the state column starts at 200 pixels and can
    // be dragged.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    table_->horizontalHeader()->resizeSection(1, 200);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB_Creation"));
    bar_->setAccessibleName(Q(words::kProgressName));
    // The range matches the thousandths SetProgress receives, while the format shows whole
    // percents: a value of 437 reads "43 %".
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%p %"));
    rate_ = PlainLabel("L_Rate", this);
    timeLeft_ = PlainLabel("L_TimeLeft", this);
    summary_ = PlainLabel("L_Summary", this);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until ShowEnd has something to say; saved_ likewise waits for ShowSaved.
    summary_->hide();
    saved_ = PlainLabel("L_Saved", this);
    saved_->setWordWrap(true);
    saved_->hide();

    cancel_ = new QPushButton(Q(words::kCancel), this);
    cancel_->setObjectName(QStringLiteral("B_Cancel"));
    save_ = new QPushButton(Q(words::kSave), this);
    save_->setObjectName(QStringLiteral("B_Save"));
    copy_ = new QPushButton(Q(words::kCopy), this);
    copy_->setObjectName(QStringLiteral("B_Copy"));
    close_ = new QPushButton(Q(words::kClose), this);
    close_->setObjectName(QStringLiteral("B_Close"));
    for (QPushButton* button : {chooseFolder_, start_, cancel_, save_, copy_, close_}) {
        button->setAutoDefault(false);
        PressOnEnter(button);
    }
    // These four have no use while the settings are being chosen: LockSettings brings cancel_ in,
    // ShowEnd the others.
    for (QPushButton* button : {cancel_, save_, copy_, close_}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->hide();
    }

    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(rate_);
    rateRow->addStretch(1);
    rateRow->addWidget(timeLeft_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(copy_);
    buttons->addWidget(close_);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(settings);
    column->addWidget(table_, 1);
    column->addWidget(bar_);
    column->addLayout(rateRow);
    column->addWidget(summary_);
    column->addWidget(saved_);
    column->addLayout(buttons);
    resize(640, 520);

    // What the user does with the settings goes to the behaviour; what it writes back does not
    // come round again (setText and setCurrentIndex raise neither textEdited nor activated).
    connect(algorithm_, &QComboBox::activated, this,
            [this](int index) { core_.ChooseAlgorithm(std::size_t(index)); });
    connect(form_, &QComboBox::activated, this,
            [this](int index) { core_.ChooseForm(std::size_t(index)); });
    connect(listName_, &QLineEdit::textEdited, this,
            [this](const QString& text) { core_.EditListName(U16(text)); });
    connect(listFolder_, &QLineEdit::textEdited, this,
            [this](const QString& text) { core_.ChooseFolder(U16(text)); });
    // Unlike the signals above, toggled is also raised when the program sets the box, which is why
    // ShowSettings blocks it.
    connect(includeHidden_, &QCheckBox::toggled, this,
            [this](bool checked) { core_.SetIncludeHidden(checked); });
    connect(chooseFolder_, &QPushButton::clicked, this, &ListCreationDialog::OpenFolderChooser);
    connect(start_, &QPushButton::clicked, this, [this] { core_.StartClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { core_.CancelClick(); });
    connect(save_, &QPushButton::clicked, this, [this] { core_.SaveClick(); });
    connect(copy_, &QPushButton::clicked, this, [this] { core_.CopyClick(); });
    // Goes through close(), as the title bar's button does, so that closeEvent tells core_ in
    // either case.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    // The timer stays idle until core_ asks for it through SetTicking.
    ticker_ = new QTimer(this);
    ticker_->setInterval(behaviour::ListCreationWindow::kTickEvery);
    connect(ticker_, &QTimer::timeout, this, [this] { core_.Tick(); });

    // Every widget exists now, so this call gets past the early return and draws what core_ sent
    // while it was being made.
    ShowSettings(firstSettings_);
    start_->setFocus();
}

// The folder's dialog, without holding the window's thread: its answer comes as a signal.
void ListCreationDialog::OpenFolderChooser() {
    // The caption's "&" marks a shortcut in a label but would show as a character in a title, so
    // it is taken out. The chooser opens on the folder now in the field.
    auto* dialog = new QFileDialog(this, Q(words::kFolderLabel).remove(u'&'), listFolder_->text());
    dialog->setObjectName(QStringLiteral("D_ChooseFolder"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        // The chooser does not stop the rest of the window: a creation may have started, or even
        // ended, before the folder is picked. The answer then comes too late and is dropped.
        if (core_.creating() || core_.ended())
            return;
        const QString shown = QDir::toNativeSeparators(folder);
        listFolder_->setText(shown);
        // setText raises no textEdited, so core_ has to be told here; otherwise the field would
        // show one folder and core_ hold another.
        core_.ChooseFolder(U16(shown));
    });
    dialog->open();
}

// --- behaviour::ListCreationView

void ListCreationDialog::SetTicking(bool ticking) {
    // Starting a timer that already runs begins its interval afresh.
    if (ticking)
        ticker_->start();
    else
        ticker_->stop();
}

// Redraws all the settings from one complete set. algorithm_ stands for all the widgets: while it
// is null none of them can be written to, so it must stay the first one the constructor makes.
void ListCreationDialog::ShowSettings(const behaviour::CreationSettingsShown& shown) {
    if (!algorithm_) {
        firstSettings_ = shown; // called as the behaviour is made: drawn once the widgets are
        return;
    }
    // Emptied first, or a second call would list every name twice. An empty box selects the first
    // item it is given, so the index is set after the filling.
    algorithm_->clear();
    for (const std::u16string& name : shown.algorithms)
        algorithm_->addItem(Q(name));
    algorithm_->setCurrentIndex(int(shown.algorithm));
    form_->clear();
    for (const std::u16string& name : shown.forms)
        form_->addItem(Q(name));
    form_->setCurrentIndex(int(shown.form));
    listName_->setText(Q(shown.listName));
    listFolder_->setText(Q(shown.listFolder));
    // Setting the box would raise toggled and send the value back to core_ as if the user had
    // clicked. The signal stays blocked until the method returns.
    const QSignalBlocker quiet(includeHidden_);
    includeHidden_->setChecked(shown.includeHidden);
}

// Changes the name alone, without refilling the choices as ShowSettings does.
void ListCreationDialog::SetListName(const std::u16string& name) {
    listName_->setText(Q(name));
}

// form_ and listName_ are not in the list, so they can still be changed while the other settings
// are locked.
void ListCreationDialog::LockSettings(bool locked) {
    for (QWidget* setting : std::initializer_list<QWidget*>{algorithm_, listFolder_, chooseFolder_,
                                                            includeHidden_, start_})
        setting->setEnabled(!locked);
    // cancel_ is there just as long as the lock. It takes the focus because start_, which may have
    // had it, has just been disabled.
    cancel_->setVisible(locked);
    if (locked)
        cancel_->setFocus(Qt::OtherFocusReason);
}

void ListCreationDialog::RowsReset() {
    model_->Reset();
}

void ListCreationDialog::RowsChanged(std::size_t first, std::size_t last) {
    model_->RowsChanged(first, last);
}

// The bar ignores a value outside 0 to 1000 and keeps the one it had.
void ListCreationDialog::SetProgress(int permille) {
    bar_->setValue(permille);
}

void ListCreationDialog::SetRate(const std::u16string& rate) {
    rate_->setText(Q(rate));
}

void ListCreationDialog::SetTimeLeft(const std::u16string& timeLeft) {
    timeLeft_->setText(Q(timeLeft));
}

// Puts the window in its final state. With offerSave, save_ and copy_ appear and save_ takes the
// focus; without it close_ does, so the focus does not stay on the cancel_ being hidden.
void ListCreationDialog::ShowEnd(const std::u16string& text, bool offerSave) {
    const QString summary = Q(text);
    summary_->setText(summary);
    summary_->setAccessibleName(summary);
    summary_->show();
    cancel_->hide();
    save_->setVisible(offerSave);
    copy_->setVisible(offerSave);
    close_->show();
    (offerSave ? save_ : close_)->setFocus(Qt::OtherFocusReason);
    Announce(this, summary); // said at once, wherever the focus is
}

// Keeps one question open at a time. Closing an earlier one raises its finished signal, so core_
// receives a refusal for it before the new box is built. question_ turns null by itself once its
// box is deleted.
void ListCreationDialog::AskToConfirm(const std::u16string& question,
                                      const std::u16string& confirmLabel) {
    if (question_)
        question_->close();
    auto* box = new QMessageBox(QMessageBox::Question, Q(words::kTitle), Q(question),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("MB_Confirm"));
    // The question may quote file names, which must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = box->addButton(Q(confirmLabel), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("B_Confirm"));
    QPushButton* refuse = box->addButton(Q(words::kCancel), QMessageBox::RejectRole);
    refuse->setObjectName(QStringLiteral("B_Refuse"));
    box->setDefaultButton(refuse); // Enter never replaces or leaves out a file unawares
    box->setEscapeButton(refuse);
    // finished comes for both buttons, for Escape and for the box being closed, so each way out
    // gives an answer. The clicked button is compared rather than the result code, as these
    // buttons carry their own labels and no standard code; whatever is not confirm counts as a
    // refusal.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        const bool confirmed = box->clickedButton() == confirm;
        Guarded([&] { core_.ConfirmAnswer(confirmed); });
    });
    question_ = box;
    box->open(); // the window's loop keeps turning: the answer comes as a signal
}

// A later call replaces the line shown before and is announced again.
void ListCreationDialog::ShowSaved(const std::u16string& text) {
    const QString line = Q(text);
    saved_->setText(line);
    saved_->setAccessibleName(line);
    saved_->show();
    Announce(this, line);
}

// Writes to the clipboard proper and leaves alone the separate mouse selection that X11 keeps.
void ListCreationDialog::SetClipboardText(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(Q(text), QClipboard::Clipboard);
}

void ListCreationDialog::ShowError(const std::u16string& title, const std::u16string& text) {
    error_reporter::ApplicationBox().ShowError(title, text);
}

std::u16string ListCreationDialog::ProgramPath() const {
    return error_reporter::ApplicationBox().ProgramPath();
}

// core_ is entered again from here, since close() runs closeEvent and so Closing() before it
// returns. The deletion itself waits for the event loop, so core_ is still there when the call
// that asked for this goes on.
void ListCreationDialog::Close() {
    close();
}

// --- What the user did

// Keys the focused control left: Escape, and Enter from the settings (a text field, a closed
// choice, the box), which starts as "Créer" does. The buttons take their own Enter.
void ListCreationDialog::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window by itself: core_ chooses what it means at this point.
    if (CommandOf(behaviour::ListCreationShortcuts(), *event) ==
        behaviour::Command::EscapeCreation) {
        core_.EscapePress();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier, so that one is let through; Ctrl+Enter or
    // Shift+Enter do not start. Repeats are left out so that a key held down counts once.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && !event->isAutoRepeat()) {
        QWidget* focus = focusWidget();
        // With the focus elsewhere, in the table for instance, Enter falls through to the base
        // class.
        if (focus == algorithm_ || focus == form_ || focus == listName_ ||
            focus == listFolder_ || focus == includeHidden_) {
            core_.StartClick();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// core_ is told while the window and its widgets still stand. It cannot refuse: the base class
// accepts the event, and the deletion follows.
void ListCreationDialog::closeEvent(QCloseEvent* event) {
    core_.Closing();
    QWidget::closeEvent(event);
}
