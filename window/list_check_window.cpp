#include "window/list_check_window.hpp"

#include "window/announcer.hpp"
#include "window/middle_elided_label.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using digest::EntryOutcome;

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QString ReportWord(const digest::EntryState& state) {
    switch (state.outcome) {
    case EntryOutcome::Match:
        return QStringLiteral("correspond");
    case EntryOutcome::Mismatch:
        return QStringLiteral("ne correspond pas");
    case EntryOutcome::Missing:
        return QStringLiteral("absent");
    case EntryOutcome::Unreadable:
        return QStringLiteral("illisible (%1)").arg(Q(state.reason));
    case EntryOutcome::Cancelled:
        return QStringLiteral("annulé");
    case EntryOutcome::Waiting:
    case EntryOutcome::Reading:
        break;
    }
    return QStringLiteral("en attente");
}

QIcon ResultIcon(EntryOutcome outcome) {
    if (outcome == EntryOutcome::Match)
        return QIcon(QStringLiteral(":/match.png"));
    if (outcome == EntryOutcome::Mismatch)
        return QIcon(QStringLiteral(":/no_match.png"));
    return QIcon();
}

} // namespace

struct ListCheckWindow::Mailbox {
    std::mutex mutex;
    ListCheckWindow* window = nullptr; // guarded by mutex
};

ListCheckWindow::ListCheckWindow(std::vector<digest::ListEntry> entries, unsigned cores,
                                 QWidget* owner)
    : QWidget(owner, Qt::Window), entries_(std::move(entries)), states_(entries_.size()) {
    setObjectName(QStringLiteral("F_ListCheck"));
    setWindowTitle(QStringLiteral("Vérification d'une liste de checksums"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        setFont(owner->font()); // a window of its own does not inherit it

    table_ = new QTableWidget(int(entries_.size()), 2, this);
    table_->setObjectName(QStringLiteral("LV_Entries"));
    table_->setAccessibleName(QStringLiteral("Fichiers de la liste"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Fichier"), QStringLiteral("Résultat")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    table_->horizontalHeader()->resizeSection(1, 220);
    for (int row = 0; row < table_->rowCount(); ++row) {
        // Items show their text as it is: no name is ever taken for markup.
        auto* name = new QTableWidgetItem(Q(entries_[std::size_t(row)].name));
        name->setToolTip(Qt::convertFromPlainText(name->text(), Qt::WhiteSpaceNoWrap));
        table_->setItem(row, 0, name);
        table_->setItem(row, 1, new QTableWidgetItem(ResultText({})));
    }

    reading_ = new MiddleElidedLabel(QString(), this);
    reading_->setObjectName(QStringLiteral("L_Reading"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB_List"));
    bar_->setAccessibleName(QStringLiteral("Progression de la vérification"));
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%p %"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("L_Summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->hide();
    cancel_ = new QPushButton(QStringLiteral("Annuler"), this);
    cancel_->setObjectName(QStringLiteral("B_Cancel"));
    copyReport_ = new QPushButton(QStringLiteral("Copier le rapport"), this);
    copyReport_->setObjectName(QStringLiteral("B_CopyReport"));
    copyReport_->hide();
    close_ = new QPushButton(QStringLiteral("Fermer"), this);
    close_->setObjectName(QStringLiteral("B_Close"));
    close_->hide();
    for (QPushButton* button : {cancel_, copyReport_, close_}) {
        button->setAutoDefault(false);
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
    column->addWidget(table_, 1);
    column->addWidget(reading_);
    column->addWidget(bar_);
    column->addLayout(buttons);
    resize(600, 420);

    ticker_ = new QTimer(this);
    ticker_->setInterval(kUpdateEveryMs);
    connect(ticker_, &QTimer::timeout, this, [this] {
        ShowProgress();
        ShowReading();
    });
    ticker_->start();
    // Nothing the user does in the owner can change the check; closing it ends the program.
    if (owner)
        ownerLock_ = std::make_unique<InputLock>(owner, InputLock::Closing::Allowed);
    mailbox_ = std::make_shared<Mailbox>();
    mailbox_->window = this;
    check_ = std::make_unique<digest::ListCheck>(entries_, cores, [mailbox = mailbox_] {
        // From the check's threads: the news are taken on the window's.
        const std::lock_guard lock(mailbox->mutex);
        if (mailbox->window)
            QMetaObject::invokeMethod(mailbox->window, &ListCheckWindow::TakeNews,
                                      Qt::QueuedConnection);
    });
    table_->setFocus();
}

ListCheckWindow::~ListCheckWindow() {
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->window = nullptr;
    }
    if (check_)
        check_->Cancel();
    // Cancelled threads end at their next read; a short wait lets them, a held one is not waited.
    for (int waited = 0; check_ && !check_->ended() && waited < 10; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (check_ && !check_->ended()) {
        // A window deleted while a read is held (a stalled share), which the program's end does:
        // joining would hold the process. The check is left to the system, which ends its
        // threads with the process; never freed, it is still there for a read that returns.
        static auto* const left = new std::vector<std::unique_ptr<digest::ListCheck>>;
        left->push_back(std::move(check_));
    }
    check_.reset(); // cancelled and joined before the rows it tells of go
}

QString ListCheckWindow::ResultText(const digest::EntryState& state) {
    switch (state.outcome) {
    case EntryOutcome::Waiting:
        return QStringLiteral("En attente");
    case EntryOutcome::Reading:
        return QStringLiteral("En cours");
    case EntryOutcome::Match:
        return QStringLiteral("Correspond");
    case EntryOutcome::Mismatch:
        return QStringLiteral("Ne correspond pas");
    case EntryOutcome::Missing:
        return QStringLiteral("Absent");
    case EntryOutcome::Unreadable:
        return QStringLiteral("Illisible : ") + Q(state.reason);
    case EntryOutcome::Cancelled:
        return QStringLiteral("Annulé");
    }
    return QString();
}

QString ListCheckWindow::ReportText() const {
    QString report;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        report += Q(entries_[i].name) + QStringLiteral(" : ") + ReportWord(states_[i]) +
                  QLatin1Char('\n');
    return report;
}

void ListCheckWindow::TakeNews() {
    if (!check_)
        return;
    // Asked first: once it has ended, every change is among those taken next.
    const bool ended = check_->ended();
    for (auto& [index, state] : check_->TakeChanges()) {
        QTableWidgetItem* result = table_->item(int(index), 1);
        result->setText(ResultText(state));
        result->setIcon(ResultIcon(state.outcome));
        if (state.outcome == EntryOutcome::Unreadable)
            result->setToolTip(Qt::convertFromPlainText(result->text(), Qt::WhiteSpaceNoWrap));
        states_[index] = std::move(state);
    }
    if (ended)
        Finish();
}

void ListCheckWindow::ShowProgress() {
    if (!check_)
        return;
    const std::uint64_t total = check_->bytesToRead();
    if (total > 0)
        bar_->setValue(int(std::min(check_->bytesRead(), total) * 1000 / total));
}

void ListCheckWindow::ShowReading() {
    QStringList names;
    if (check_)
        for (const std::size_t index : check_->Reading())
            names << Q(entries_[index].name);
    const QString text = names.isEmpty()
                             ? QString()
                             : QStringLiteral("Lecture : ") + names.join(QStringLiteral(" · "));
    if (text != reading_->fullText())
        reading_->setFullText(text);
}

void ListCheckWindow::Finish() {
    check_.reset(); // every thread has ended: the join returns at once
    if (closedWhileChecking_) {
        deleteLater();
        return;
    }
    ticker_->stop();
    ownerLock_.reset();
    bar_->setValue(bar_->maximum());
    ShowReading();
    int counts[4] = {};
    for (const digest::EntryState& state : states_) {
        switch (state.outcome) {
        case EntryOutcome::Match:
            ++counts[0];
            break;
        case EntryOutcome::Mismatch:
            ++counts[1];
            break;
        case EntryOutcome::Missing:
            ++counts[2];
            break;
        case EntryOutcome::Unreadable:
            ++counts[3];
            break;
        default:
            break;
        }
    }
    const QString summary =
        QStringLiteral("Correspondent : %1 · Ne correspondent pas : %2 · Absents : %3 · "
                       "Illisibles : %4")
            .arg(counts[0])
            .arg(counts[1])
            .arg(counts[2])
            .arg(counts[3]);
    summary_->setText(summary);
    summary_->setAccessibleName(summary);
    summary_->show();
    // The button that stopped the check goes: the next thing to do takes its focus.
    const bool cancelHadFocus = focusWidget() == cancel_;
    cancel_->hide();
    copyReport_->show();
    close_->show();
    if (cancelHadFocus)
        copyReport_->setFocus(Qt::OtherFocusReason);
    Announce(this, summary); // said at once, wherever the focus is
}

void ListCheckWindow::Cancel() {
    if (check_)
        check_->Cancel(); // the rows not finished become "Annulé" as the threads end
}

void ListCheckWindow::CopyReport() {
    QGuiApplication::clipboard()->setText(ReportText(), QClipboard::Clipboard);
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

// Closed while it checks: the check is cancelled and the window goes at once, but it is
// deleted only once its threads have ended, so that a read the system holds (a stalled
// network share) never holds the program's window; the owner takes input again meanwhile.
void ListCheckWindow::closeEvent(QCloseEvent* event) {
    if (check_) {
        check_->Cancel();
        ownerLock_.reset();
        setAttribute(Qt::WA_DeleteOnClose, false);
        closedWhileChecking_ = true;
    }
    QWidget::closeEvent(event);
}
