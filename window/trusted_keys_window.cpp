/*
 * Draws the list of keys and hands the user's actions to core_, which answers through the view
 * methods: they fill the rows, set the Remove button's state, ask questions and show errors. Show
 * keeps one window at a time and opens the core only once the widgets exist and the window is
 * shown. Selection changes made while the rows are being replaced are held back from the core.
 */
#include "window/trusted_keys_window.hpp"

#include "behaviour/key_texts.hpp"
#include "window/enter_presses.hpp"
#include "window/error_reporter.hpp"
#include "window/key_import_box.hpp"
#include "window/question_box.hpp"
#include "window/table_keys.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace words = behaviour::key_texts;

// Copies the UTF-16 units as they are. The length is passed along, so the view need not end in a
// NUL.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// The pointer turns null when the window is destroyed, which closing it brings about, so the next
// Show builds a new one.
QPointer<TrustedKeysWindow>& Shown() {
    static QPointer<TrustedKeysWindow> shown;
    return shown;
}

} // namespace

TrustedKeysWindow* TrustedKeysWindow::Show(QWidget* owner) {
    // The owner counts only here: a window already up keeps the owner it was made with, and its
    // core is not opened again.
    if (!Shown()) {
        Shown() = new TrustedKeysWindow(owner);
        Shown()->show();
        Shown()->core_.Open();
    }
    Shown()->raise();
    Shown()->activateWindow();
    return Shown();
}

// The core receives this window as its view before the body has made the widgets, so the view
// methods must not be called until the constructor is done.
TrustedKeysWindow::TrustedKeysWindow(QWidget* owner) : QWidget(owner, Qt::Window), core_(*this) {
    setObjectName(QStringLiteral("F_Keys"));
    setWindowTitle(Q(words::kKeysTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        setFont(owner->font()); // a window of its own does not inherit it

    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("L_Keys"));
    caption_->setTextFormat(Qt::PlainText);
    keys_ = new QListWidget(this);
    keys_->setObjectName(QStringLiteral("LV_Keys"));
    keys_->setAccessibleName(Q(words::kKeysListName));
    keys_->setSelectionMode(QAbstractItemView::SingleSelection);
    keys_->setWordWrap(true); // a long name and its fingerprint are seen whole
    keys_->setTextElideMode(Qt::ElideNone);
    caption_->setBuddy(keys_);
    keyrings_ = new QLabel(this);
    keyrings_->setObjectName(QStringLiteral("L_Keyrings"));
    keyrings_->setTextFormat(Qt::PlainText);
    keyrings_->setWordWrap(true);
    keyrings_->hide();
    import_ = new QPushButton(Q(words::kImportKey), this);
    import_->setObjectName(QStringLiteral("B_ImportKey"));
    remove_ = new QPushButton(Q(words::kRemoveKey), this);
    remove_->setObjectName(QStringLiteral("B_RemoveKey"));
    close_ = new QPushButton(Q(words::kClose), this);
    close_->setObjectName(QStringLiteral("B_Close"));
    for (QPushButton* button : {import_, remove_, close_}) {
        button->setAutoDefault(false);
        PressOnEnter(button);
    }
    connect(keys_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!showing_)
            core_.SelectionChanged();
    });
    connect(import_, &QPushButton::clicked, this, [this] { core_.ImportKeyClick(); });
    connect(remove_, &QPushButton::clicked, this, [this] { core_.RemoveKeyClick(); });
    // Closes the window directly, whereas Escape is first put to the core.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(import_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(caption_);
    column->addWidget(keys_, 1);
    column->addWidget(keyrings_);
    column->addLayout(buttons);
    resize(640, 300);
    keys_->setFocus();
}

// --- behaviour::TrustedKeysView

void TrustedKeysWindow::Post(std::function<void()> task) {
    // Queued, so the task runs from the event loop and not inside the caller. With this window as
    // its context, it is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void TrustedKeysWindow::ShowKeys(const std::u16string& caption,
                                 const std::vector<std::u16string>& rows,
                                 std::optional<std::size_t> selected) {
    // Raised before the list is cleared and lowered after the row is selected, since both steps
    // can emit itemSelectionChanged. The signal is delivered at once, so the flag covers it.
    showing_ = true;
    caption_->setText(Q(caption));
    keys_->clear();
    for (const std::u16string& row : rows)
        keys_->addItem(Q(row));
    // Rows are added in the order given, so an index means the same row here and in SelectedRow.
    if (selected)
        keys_->setCurrentRow(int(*selected));
    showing_ = false;
}

std::optional<std::size_t> TrustedKeysWindow::SelectedRow() const {
    // Reads the selection and not the current row, since an item can be current without being
    // selected.
    const QList<QListWidgetItem*> selected = keys_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return std::size_t(keys_->row(selected.constFirst()));
}

void TrustedKeysWindow::SetRemoveEnabled(bool enabled) {
    remove_->setEnabled(enabled);
}

void TrustedKeysWindow::ShowSystemKeyrings(const std::u16string& text) {
    keyrings_->setText(Q(text));
    // An empty text hides the label, so that the layout keeps no room for it.
    keyrings_->setVisible(!text.empty());
}

void TrustedKeysWindow::ImportKey() {
    KeyImportBox::ChooseFile(this);
}

void TrustedKeysWindow::Close() {
    close();
}

void TrustedKeysWindow::Ask(const std::u16string& title, const std::u16string& text,
                            std::function<void(bool)> answered) {
    AskQuestion(this, Q(title), Q(text), this, std::move(answered));
}

void TrustedKeysWindow::ShowError(const std::u16string& title, const std::u16string& text) {
    error_reporter::ApplicationBox().ShowError(title, text);
}

std::u16string TrustedKeysWindow::ProgramPath() const {
    return error_reporter::ApplicationBox().ProgramPath();
}

// --- What the user did

void TrustedKeysWindow::keyPressEvent(QKeyEvent* event) {
    // A press that the table does not name gives no command, which differs from CloseKeys, and so
    // goes on to QWidget.
    if (CommandOf(behaviour::TrustedKeysShortcuts(), *event) == behaviour::Command::CloseKeys) {
        core_.EscapePress();
        return;
    }
    QWidget::keyPressEvent(event);
}
