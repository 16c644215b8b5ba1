#include "window/digest_progress.hpp"

#include "window/error_reporter.hpp"
#include "window/middle_elided_label.hpp"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

namespace {

// The clock is read once every this many reads of 4 KiB: 256 KiB, well under a millisecond.
constexpr unsigned kReadsPerClockLook = 64;

} // namespace

DigestProgressDialog::DigestProgressDialog(const QString& fileName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DigestProgress"));
    setWindowTitle(QStringLiteral("Calcul de l'empreinte MD5"));
    setModal(true);
    if (parent)
        setFont(parent->font()); // a window of its own does not inherit it
    // A long name loses its middle, not its end: its extension shows.
    name_ = new MiddleElidedLabel(fileName, this);
    name_->setObjectName(QStringLiteral("L_ProgressFile"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB_Progress"));
    bar_->setRange(0, 1000);
    bar_->setAccessibleName(QStringLiteral("Progression de la lecture"));
    speed_ = new QLabel(this);
    speed_->setObjectName(QStringLiteral("L_Speed"));
    speed_->setTextFormat(Qt::PlainText);
    remaining_ = new QLabel(this);
    remaining_->setObjectName(QStringLiteral("L_Remaining"));
    remaining_->setTextFormat(Qt::PlainText);
    cancel_ = new QPushButton(QStringLiteral("Annuler"), this);
    cancel_->setObjectName(QStringLiteral("B_Cancel"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &DigestProgressDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(name_, 0, 0, 1, 2);
    grid->addWidget(bar_, 1, 0, 1, 2);
    grid->addWidget(speed_, 2, 0);
    grid->addWidget(remaining_, 2, 1, Qt::AlignRight);
    grid->addWidget(cancel_, 3, 1, Qt::AlignRight);
    setFixedWidth(360);
}

void DigestProgressDialog::reject() {
    cancelled_ = true;
}

QString DigestProgressDialog::SpeedText(double bytesPerSecond) {
    const QLocale french(QLocale::French, QLocale::France);
    return french.toString(bytesPerSecond / 1e6, 'f', 1) + QStringLiteral(" Mo/s");
}

QString DigestProgressDialog::RemainingText(double seconds) {
    const long long whole = std::llround(std::max(0.0, seconds));
    if (whole < 60)
        return QStringLiteral("Temps restant : %1 s").arg(whole);
    if (whole < 3600)
        return QStringLiteral("Temps restant : %1 min %2 s")
            .arg(whole / 60)
            .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Temps restant : %1 h %2 min")
        .arg(whole / 3600)
        .arg(whole % 3600 / 60, 2, 10, QLatin1Char('0'));
}

void DigestProgressDialog::ShowProgress(std::uint64_t bytes, std::uint64_t size, double seconds) {
    const double rate = seconds > 0 ? double(bytes) / seconds : 0.0;
    speed_->setText(SpeedText(rate));
    // A file of unknown size, or one that grows while it is read, shows activity only.
    if (size == 0 || bytes > size) {
        bar_->setRange(0, 0);
        bar_->setTextVisible(false);
        remaining_->clear();
        return;
    }
    bar_->setRange(0, 1000);
    bar_->setValue(int(bytes * 1000 / size));
    bar_->setFormat(QStringLiteral("%1 %").arg(bytes * 100 / size));
    bar_->setTextVisible(true);
    remaining_->setText(rate > 0 ? RemainingText(double(size - bytes) / rate) : QString());
}

DigestProgress::DigestProgress(QWidget* owner, QString fileName, Clock clock, Watcher watcher)
    : owner_(owner), fileName_(std::move(fileName)), clock_(std::move(clock)),
      watcher_(std::move(watcher)) {
    if (!clock_)
        clock_ = [] { return std::chrono::steady_clock::now(); };
}

DigestProgress::~DigestProgress() {
    delete dialog_;
}

void DigestProgress::Opened(std::uint64_t sizeAtOpen) {
    size_ = sizeAtOpen;
    start_ = clock_();
    nextUpdate_ = start_ + kUpdateEvery;
}

bool DigestProgress::Read(std::uint64_t bytesSoFar) {
    if (readsUntilClock_ > 0) {
        --readsUntilClock_;
        return true;
    }
    readsUntilClock_ = kReadsPerClockLook - 1;
    const auto now = clock_();
    if (now >= nextUpdate_) {
        nextUpdate_ = now + kUpdateEvery;
        Update(bytesSoFar, now);
    }
    return !(dialog_ && dialog_->cancelled());
}

// The reads are slow: the clock is looked at at once, so that the window shows and updates on
// time and "Annuler" is answered whatever the read rate.
bool DigestProgress::Waiting(std::uint64_t bytesSoFar) {
    readsUntilClock_ = 0;
    return Read(bytesSoFar);
}

void DigestProgress::Update(std::uint64_t bytes, std::chrono::steady_clock::time_point now) {
    const error_reporter::SeparateLoop loop; // what it runs does not run inside the check
    if (!lock_)
        lock_ = std::make_unique<InputLock>(owner_);
    if (!dialog_ && now - start_ >= kShowAfter) {
        dialog_ = new DigestProgressDialog(fileName_, owner_);
        dialog_->show();
    }
    if (dialog_) {
        dialog_->ShowProgress(bytes, size_, std::chrono::duration<double>(now - start_).count());
        if (watcher_)
            watcher_(*dialog_);
    }
    // The progress window, once up, takes its own input; the owner takes none.
    QCoreApplication::processEvents();
}
