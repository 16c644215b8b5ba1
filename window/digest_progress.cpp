/*
 * Shows how far a reading has come and turns each way of dismissing the dialog into one cancel
 * request. The button, the close box and the mapped key all reach reject(), which does not close
 * the dialog: it sets a flag and emits a signal, and the window stays up until its user hides or
 * destroys it. Figures go the other way, from ShowProgress through the behaviour's formatting into
 * Show.
 */
#include "window/digest_progress.hpp"

#include "window/middle_elided_label.hpp"
#include "window/table_keys.hpp"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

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
    // Thousandths, so one step of the bar is 0.1 %.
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
    // In a QDialog push buttons are auto-default, and Enter could then cancel the reading.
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

// Its keys are the table's: the dialog's own Escape is not asked.
void DigestProgressDialog::keyPressEvent(QKeyEvent* event) {
    if (CommandOf(behaviour::ProgressShortcuts(), *event) == behaviour::Command::CancelCheck) {
        reject();
        return;
    }
    // QDialog's own handler would call reject() on Escape, so an Escape that the table does not
    // map stops here.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void DigestProgressDialog::reject() {
    // The flag is not cleared again, so a second click or key press emits nothing.
    if (cancelled_)
        return;
    cancelled_ = true;
    emit cancelRequested();
}

void DigestProgressDialog::ShowProgress(std::uint64_t bytes, std::uint64_t size, double seconds) {
    Show(behaviour::ProgressFigures(std::u16string(), bytes, size, seconds));
}

void DigestProgressDialog::Show(const behaviour::ProgressView& view) {
    if (!view.title.empty())
        setWindowTitle(QString::fromStdU16String(view.title));
    speed_->setText(QString::fromStdU16String(view.speedText));
    // A negative value means the share read is unknown: a range of 0 to 0 makes the bar a busy
    // indicator, and no time left is shown.
    if (view.permille < 0) {
        bar_->setRange(0, 0);
        bar_->setTextVisible(false);
        remaining_->clear();
        return;
    }
    // An earlier call may have left the busy range. With it restored, 425 fills 42.5 % of the bar.
    bar_->setRange(0, 1000);
    bar_->setValue(view.permille);
    bar_->setFormat(QString::fromStdU16String(view.percentText));
    bar_->setTextVisible(true);
    remaining_->setText(QString::fromStdU16String(view.remainingText));
}
