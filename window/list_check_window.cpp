#include "window/list_check_window.hpp"

#include "digest/list_report.hpp"
#include "window/announcer.hpp"
#include "window/enter_presses.hpp"
#include "window/list_entries_model.hpp"
#include "window/middle_elided_label.hpp"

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
#include <algorithm>
#include <chrono>

namespace {

namespace words = digest::list_report;

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// How long a cancelled check is waited for; past that, a read the system holds is left to end
// on its own. Longer when the window goes with the program, which ends cleaner with its threads
// joined.
constexpr std::chrono::milliseconds kCancelGrace{50};
constexpr std::chrono::milliseconds kCloseGrace{200};

} // namespace

ListCheckWindow::ListCheckWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("F_ListCheck"));
    setWindowTitle(Q(words::kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        setFont(owner->font()); // a window of its own does not inherit it

    signature_ = new QLabel(Q(words::kSignatureNotVerified), this);
    signature_->setObjectName(QStringLiteral("L_Signature"));
    signature_->setTextFormat(Qt::PlainText);
    signature_->hide();

    model_ = new ListEntriesModel(this);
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
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    table_->horizontalHeader()->resizeSection(1, 220);
    table_->installEventFilter(this);

    reading_ = new MiddleElidedLabel(QString(), this);
    reading_->setObjectName(QStringLiteral("L_Reading"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB_List"));
    bar_->setAccessibleName(Q(words::kProgressName));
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
    for (QPushButton* button : {cancel_, copyReport_, close_}) {
        button->setAutoDefault(false);
        PressOnEnter(button);
        // At the right, as wide as their text, whichever of them shows.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    connect(cancel_, &QPushButton::clicked, this, &ListCheckWindow::Cancel);
    connect(copyReport_, &QPushButton::clicked, this, &ListCheckWindow::CopyReport);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(copyReport_);
    buttons->addWidget(close_);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(signature_);
    column->addWidget(table_, 1);
    column->addWidget(reading_);
    column->addWidget(bar_);
    column->addLayout(buttons);
    resize(600, 420);

    // The news are taken in batches: at most one change of the view a tick, whatever the pace
    // of the check.
    ticker_ = new QTimer(this);
    ticker_->setInterval(kUpdateEveryMs);
    connect(ticker_, &QTimer::timeout, this, [this] {
        TakeNews();
        ShowProgress();
        ShowReading();
    });
    // Nothing the user does in the owner can change the check; closing it ends the program.
    if (owner)
        ownerLock_ = std::make_unique<InputLock>(owner, InputLock::Closing::Allowed);
    table_->setFocus();
}

ListCheckWindow::ListCheckWindow(std::vector<digest::ListEntry> entries,
                                 digest::ListCheckSettings settings, QWidget* owner)
    : ListCheckWindow(owner) {
    Start(std::make_unique<digest::ListCheck>(std::move(entries), settings, [this] {
        // From the check's threads: the news are taken on the window's.
        QMetaObject::invokeMethod(this, &ListCheckWindow::TakeNews, Qt::QueuedConnection);
    }));
}

void ListCheckWindow::ShowSignatureNotVerified() {
    signature_->show();
}

ListCheckWindow::ListCheckWindow(std::u16string listPath, digest::ListCheckSettings settings,
                                 QWidget* owner)
    : ListCheckWindow(owner) {
    reading_->setFullText(Q(words::kReadingList));
    Start(std::make_unique<digest::ListCheck>(std::move(listPath), settings, [this] {
        QMetaObject::invokeMethod(this, &ListCheckWindow::TakeNews, Qt::QueuedConnection);
    }));
}

void ListCheckWindow::Start(std::unique_ptr<digest::ListCheck> check) {
    check_ = std::move(check);
    ticker_->start();
}

ListCheckWindow::~ListCheckWindow() {
    if (!check_)
        return;
    check_->Cancel();
    // A read the system holds keeps its thread: that one ends on its own.
    if (!check_->WaitEnded(kCloseGrace))
        check_->Abandon();
    check_.reset();
}

QString ListCheckWindow::ReportText() const {
    return Q(words::ReportText(model_->entries(), model_->states()));
}

void ListCheckWindow::TakeNews() {
    if (!check_)
        return;
    // Asked first: once it has ended, every change is among those taken next.
    const bool ended = check_->ended();
    if (!hasEntries_) {
        auto entries = check_->entries();
        if (!entries)
            return; // the list is being read still
        hasEntries_ = true;
        model_->SetEntries(std::move(entries));
        reading_->setFullText(QString());
    }
    model_->Update(check_->TakeChanges());
    if (ended)
        Finish();
}

void ListCheckWindow::ShowProgress() {
    if (!check_)
        return;
    bar_->setValue(int(check_->permilleDone()));
}

void ListCheckWindow::ShowReading() {
    if (!check_ || !hasEntries_)
        return;
    const std::vector<std::size_t> reading = check_->Reading();
    std::vector<std::u16string_view> names;
    for (const std::size_t index : reading)
        if (index < model_->entries().size())
            names.emplace_back(model_->entries()[index].name);
    const QString text = Q(words::ReadingText(names));
    if (text != reading_->fullText())
        reading_->setFullText(text);
}

void ListCheckWindow::Finish() {
    ShowProgress(); // where the reading stopped
    const std::u16string problem = check_->listProblem();
    check_.reset(); // every thread has ended, or has been let go
    ticker_->stop();
    ownerLock_.reset();
    reading_->setFullText(QString());
    // Full only when every file was read: a cancelled check says how far it went.
    if (!cancelled_ && problem.empty())
        bar_->setValue(bar_->maximum());
    const QString summary =
        problem.empty() ? Q(words::SummaryText(words::TallyOf(model_->states()))) : Q(problem);
    summary_->setText(summary);
    summary_->setAccessibleName(summary);
    summary_->show();
    // The button that stopped the check goes: the next thing to do takes its focus.
    const bool cancelHadFocus = focusWidget() == cancel_;
    cancel_->hide();
    copyReport_->setVisible(problem.empty());
    close_->show();
    if (cancelHadFocus)
        (problem.empty() ? copyReport_ : close_)->setFocus(Qt::OtherFocusReason);
    Announce(this, summary); // said at once, wherever the focus is
}

// Told at once: the threads stop at their next read, and the window shows the end. A thread
// the system holds in a read (a stalled share) is let go: the rows not finished say "Annulé",
// and it ends when that read returns, with nothing left to tell.
void ListCheckWindow::Cancel() {
    if (!check_)
        return;
    cancelled_ = true;
    check_->Cancel();
    if (check_->WaitEnded(kCancelGrace)) {
        TakeNews(); // every row as the check ended it
        return;
    }
    check_->Abandon();
    model_->Update(check_->TakeChanges());
    model_->CancelUnfinished();
    Finish();
}

void ListCheckWindow::CopyReport() {
    QGuiApplication::clipboard()->setText(ReportText(), QClipboard::Clipboard);
}

// The selected rows as the report writes them, in the list's order.
void ListCheckWindow::CopySelectedRows() {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString lines;
    for (const QModelIndex& row : rows) {
        const std::size_t i = std::size_t(row.row());
        lines += Q(words::ReportLine(model_->entries()[i].name, model_->states()[i])) +
                 QLatin1Char('\n');
    }
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines, QClipboard::Clipboard);
}

bool ListCheckWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Escape stops a running check, and closes the window once it has ended.
void ListCheckWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (check_)
            Cancel();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closed while it checks: the check is cancelled and let go, and the window goes at once, even
// while the system holds a read (a stalled network share).
void ListCheckWindow::closeEvent(QCloseEvent* event) {
    if (check_) {
        check_->Cancel();
        if (!check_->WaitEnded(kCancelGrace))
            check_->Abandon();
        check_.reset();
        ownerLock_.reset();
    }
    QWidget::closeEvent(event);
}
