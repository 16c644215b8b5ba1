/*
 * Shows the check of a list while it runs: a signature line, a table of entries, the progress and
 * a closing summary. The constructor builds the widgets, and the two public ones then start the
 * check in core_, which holds the state. Clicks, keys and timer ticks go to core_, and it answers
 * through the behaviour::ListView methods, which change the widgets. The table's model reads its
 * rows from core_ as well. At the end ShowEnd replaces Cancel with Close, and closing the window
 * tells core_ before Qt deletes it.
 */
#include "window/list_check_window.hpp"

#include "behaviour/key_texts.hpp"
#include "behaviour/list_texts.hpp"
#include "window/announcer.hpp"
#include "window/enter_presses.hpp"
#include "window/error_reporter.hpp"
#include "window/key_import_box.hpp"
#include "window/list_entries_model.hpp"
#include "window/middle_elided_label.hpp"
#include "window/readable_colour.hpp"
#include "window/table_keys.hpp"
#include "window/trusted_keys_window.hpp"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace words = behaviour::list_texts;

// Copies exactly the view's length, so text without a terminating null is fine.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace

// Builds the window without starting a check. The other constructors delegate to it first, so that
// core_ finds its widgets in place when it calls back.
ListCheckWindow::ListCheckWindow(QWidget* owner) : QWidget(owner, Qt::Window), core_(*this) {
    setObjectName(QStringLiteral("F_ListCheck"));
    setWindowTitle(Q(words::kTitle));
    // The window deletes itself once closed: it has to be created with new, and pointers to it end
    // with the close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        setFont(owner->font()); // a window of its own does not inherit it

    signature_ = new QLabel(this);
    signature_->setObjectName(QStringLiteral("L_Signature"));
    signature_->setTextFormat(Qt::PlainText);
    signature_->setWordWrap(true);
    // Tab reaches it, so that a screen reader reads it again at will.
    signature_->setFocusPolicy(Qt::TabFocus);
    signature_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Stays hidden until ShowSignature has a line for it; the two key buttons wait for
    // ShowKeyButtons.
    signature_->hide();
    importKey_ = new QPushButton(Q(behaviour::key_texts::kImportKey), this);
    importKey_->setObjectName(QStringLiteral("B_ImportKey"));
    importKey_->hide();
    trustedKeys_ = new QPushButton(Q(behaviour::key_texts::kKeysButton), this);
    trustedKeys_->setObjectName(QStringLiteral("B_TrustedKeys"));
    trustedKeys_->hide();

    model_ = new ListEntriesModel(core_, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("LV_Entries"));
    table_->setAccessibleName(Q(words::kTableName));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab and Shift+Tab go to the next control, not from cell to cell.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    // Every row as high as the font asks: nothing is measured row by row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A font 16 pixels high gives rows of 22.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // The first column takes the width left over; the second starts at 220 pixels and can be
    // dragged.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    table_->horizontalHeader()->resizeSection(1, 220);
    // The table receives its keys before this window's keyPressEvent would, so the copy command is
    // caught by a filter.
    table_->installEventFilter(this);

    reading_ = new MiddleElidedLabel(QString(), this);
    reading_->setObjectName(QStringLiteral("L_Reading"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB_List"));
    bar_->setAccessibleName(Q(words::kProgressName));
    // Thousandths again, while %p prints whole percents: 425 shows as 42 %.
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%p %"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("L_Summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->hide();
    cancel_ = new QPushButton(Q(words::kCancel), this);
    cancel_->setObjectName(QStringLiteral("B_Cancel"));
    copyReport_ = new QPushButton(Q(words::kCopyReport), this);
    copyReport_->setObjectName(QStringLiteral("B_CopyReport"));
    copyReport_->hide();
    close_ = new QPushButton(Q(words::kClose), this);
    close_->setObjectName(QStringLiteral("B_Close"));
    close_->hide();
    for (QPushButton* button : {importKey_, trustedKeys_, cancel_, copyReport_, close_}) {
        button->setAutoDefault(false);
        PressOnEnter(button);
        // At the right, as wide as their text, whichever of them shows.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    connect(cancel_, &QPushButton::clicked, this, [this] { core_.CancelClick(); });
    connect(copyReport_, &QPushButton::clicked, this, [this] { core_.CopyReportClick(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(importKey_, &QPushButton::clicked, this, [this] { core_.ImportKeyClick(); });
    connect(trustedKeys_, &QPushButton::clicked, this, [this] { core_.TrustedKeysClick(); });

    // The signature's line at the left, its buttons at the right, as high as its lines.
    auto* signatureRow = new QHBoxLayout;
    signatureRow->addWidget(signature_, 1);
    signatureRow->addWidget(importKey_, 0, Qt::AlignTop);
    signatureRow->addWidget(trustedKeys_, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(copyReport_);
    buttons->addWidget(close_);
    // Cancel and Close are neighbours and ShowEnd swaps them, so the end of the row keeps a
    // button.
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(signatureRow);
    column->addWidget(table_, 1);
    column->addWidget(reading_);
    column->addWidget(bar_);
    column->addLayout(buttons);
    resize(600, 420);

    ticker_ = new QTimer(this);
    // Set up but not started: SetTicking starts and stops it when core_ asks.
    ticker_->setInterval(behaviour::ListWindow::kTickEvery);
    connect(ticker_, &QTimer::timeout, this, [this] { core_.Tick(); });
    // Arrow keys move through the rows at once, without a Tab first.
    table_->setFocus();
}

// The check starts as the last step of construction, once the connections and the layout exist.
ListCheckWindow::ListCheckWindow(digest::ListToCheck list, digest::ListCheckSettings settings,
                                 QWidget* owner)
    : ListCheckWindow(owner) {
    core_.Check(std::move(list), settings);
}

// Passes on the list's path instead of its contents, and leaves the reading to core_.
ListCheckWindow::ListCheckWindow(std::u16string listPath, digest::ListCheckSettings settings,
                                 QWidget* owner)
    : ListCheckWindow(owner) {
    core_.CheckLongList(std::move(listPath), settings);
}

QString ListCheckWindow::ReportText() const {
    return Q(core_.ReportText());
}

// The selected rows, as the report writes them.
void ListCheckWindow::CopySelectedRows() {
    // The selection model need not give the rows in table order; core_ gets them as they come.
    std::vector<std::size_t> rows;
    for (const QModelIndex& row : table_->selectionModel()->selectedRows())
        rows.push_back(std::size_t(row.row()));
    core_.CopyRows(std::move(rows));
}

// --- behaviour::ListView

void ListCheckWindow::SetTicking(bool ticking) {
    if (ticking)
        ticker_->start();
    else
        ticker_->stop();
}

// Without an owner there is nothing to lock. When asked twice, the new lock is made before the old
// one is destroyed: the owner is listed twice, one entry is removed, and it stays locked
// throughout. The lock is a member, so it also ends with this window.
void ListCheckWindow::LockOwner(bool locked) {
    // Closing the owner stays possible: it ends the program.
    if (locked && parentWidget())
        ownerLock_ = std::make_unique<InputLock>(parentWidget(), InputLock::Closing::Allowed);
    else
        ownerLock_.reset();
}

void ListCheckWindow::ShowSignature(const std::u16string& text, behaviour::SignatureTone tone) {
    const QString line = Q(text);
    signature_->setText(line);
    signature_->setAccessibleName(line);
    // Starts from the window's palette and not the label's, so the red of an earlier Invalid line
    // does not stay on the next one.
    QPalette palette = this->palette();
    // Each colour group may have its own background, so the red is adapted to each of them.
    if (tone == behaviour::SignatureTone::Invalid)
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText,
                             ReadableOn(QColor(0xC0, 0x00, 0x00),
                                        palette.color(group, QPalette::Window), 4.5));
    signature_->setPalette(palette);
    QFont font = signature_->font();
    // Bold marks a line with a verdict, good or bad; an Unverified one keeps the normal weight.
    font.setBold(tone != behaviour::SignatureTone::Unverified);
    signature_->setFont(font);
    signature_->show();
    Announce(this, line); // heard at once, before the rows
}

// The import button follows the offer and can disappear again; the trusted keys button stays once
// shown.
void ListCheckWindow::ShowKeyButtons(bool offerImport) {
    importKey_->setVisible(offerImport);
    trustedKeys_->show();
}

void ListCheckWindow::ImportKey() {
    // The import is owned by this window, so closing it ends an import still under way.
    KeyImportBox::ChooseFile(this);
}

void ListCheckWindow::OpenTrustedKeys() {
    TrustedKeysWindow::Show(this);
}

// Queues the task for the window's thread, so another thread can hand work over without touching a
// widget. Tasks still waiting when the window is destroyed are dropped.
void ListCheckWindow::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void ListCheckWindow::RowsReset() {
    model_->Reset();
}

void ListCheckWindow::RowsChanged(std::size_t first, std::size_t last) {
    model_->RowsChanged(first, last);
}

void ListCheckWindow::SetProgress(int permille) {
    // QProgressBar ignores values outside its range, here 0 to 1000, and would keep the previous
    // one.
    bar_->setValue(permille);
}

void ListCheckWindow::SetReading(const std::u16string& text) {
    reading_->setFullText(Q(text));
}

void ListCheckWindow::ShowEnd(const std::u16string& text, bool offerReport) {
    const QString summary = Q(text);
    summary_->setText(summary);
    summary_->setAccessibleName(summary);
    summary_->show();
    // Hiding the focused button makes Qt move the focus elsewhere; HasFocus and Focus let core_
    // look at it and place it.
    cancel_->hide();
    copyReport_->setVisible(offerReport);
    close_->show();
    Announce(this, summary); // said at once, wherever the focus is
}

QPushButton* ListCheckWindow::Button(behaviour::ListButton button) const {
    switch (button) {
    case behaviour::ListButton::Cancel:
        return cancel_;
    case behaviour::ListButton::CopyReport:
        return copyReport_;
    case behaviour::ListButton::Close:
        // Close leaves the switch for the final return, which also gives any other value a button,
        // so callers need no null test.
        break;
    }
    return close_;
}

bool ListCheckWindow::HasFocus(behaviour::ListButton button) const {
    // The window's own focusWidget() remembers its focused child while another window is active,
    // so the answer holds then too.
    return focusWidget() == Button(button);
}

void ListCheckWindow::Focus(behaviour::ListButton button) {
    Button(button)->setFocus(Qt::OtherFocusReason);
}

void ListCheckWindow::SetClipboardText(const std::u16string& text) {
    // The ordinary clipboard, not the mouse selection that X11 keeps beside it.
    QGuiApplication::clipboard()->setText(Q(text), QClipboard::Clipboard);
}

void ListCheckWindow::ShowError(const std::u16string& title, const std::u16string& text) {
    error_reporter::ApplicationBox().ShowError(title, text);
}

std::u16string ListCheckWindow::ProgramPath() const {
    return error_reporter::ApplicationBox().ProgramPath();
}

void ListCheckWindow::Close() {
    // Goes through closeEvent like the button and the title bar, so core_.Closing() runs on this
    // path too.
    close();
}

// --- What the user did

bool ListCheckWindow::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which holds for key events alone. Other keys go on to
    // the table, which needs them to move and select.
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        CommandOf(behaviour::ListWindowShortcuts(), *static_cast<QKeyEvent*>(event)) ==
            behaviour::Command::CopyRows) {
        CopySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListCheckWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is left to core_ to interpret instead of closing the window here.
    if (CommandOf(behaviour::ListWindowShortcuts(), *event) == behaviour::Command::EscapeList) {
        core_.EscapePress();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ListCheckWindow::closeEvent(QCloseEvent* event) {
    // Told first, while the widgets still exist: after an accepted close WA_DeleteOnClose has the
    // window deleted.
    core_.Closing();
    QWidget::closeEvent(event);
}
