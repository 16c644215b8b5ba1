/*
 * Gives behaviour::KeyImport its dialogs, its event loop and its lifetime. Both entry points
 * create an object on the heap, owned by the window, and start its core; the core calls back
 * through the view methods to choose a file, ask or report, and Finished ends the object.
 */
#include "window/key_import_box.hpp"

#include "behaviour/key_texts.hpp"
#include "window/desktop_settings.hpp"
#include "window/error_reporter.hpp"
#include "window/question_box.hpp"

#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace {

// QChar and char16_t have the same layout. The length is passed along, so the view needs no
// terminating null.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

KeyImportBox::FileChooser& Chooser() {
    static KeyImportBox::FileChooser chooser;
    return chooser;
}

} // namespace

KeyImportBox::KeyImportBox(QWidget* window) : QObject(window), window_(window), core_(*this) {}

void KeyImportBox::ImportFile(QWidget* window, const QString& path) {
    (new KeyImportBox(window))->core_.Start(path.toStdU16String());
}

void KeyImportBox::ChooseFile(QWidget* window) {
    (new KeyImportBox(window))->core_.ChooseFile();
}

void KeyImportBox::SetFileChooser(FileChooser chooser) {
    Chooser() = std::move(chooser);
}

// Runs the task from the event loop of this object's thread, not inside the call. A task still
// queued when the object is destroyed is dropped.
void KeyImportBox::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

std::optional<std::u16string> KeyImportBox::ChooseKeyFile() {
    // A chooser that returns nothing counts as a cancelled dialog.
    if (Chooser()) {
        const auto chosen = Chooser()();
        if (!chosen)
            return std::nullopt;
        return chosen->toStdU16String();
    }
    namespace words = behaviour::key_texts;
    // QFileDialog reads the patterns between the parentheses, separated by spaces: two patterns a
    // and b become "(a b)".
    QStringList patterns;
    for (const std::u16string& pattern : words::KeyFilePatterns())
        patterns << Q(pattern);
    KeepSettingsOffDisk(); // its folders and history stay within the run
    QFileDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("OpenKeyDialog"));
    dialog.setWindowTitle(Q(words::kImportTitle));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({Q(words::kKeyFilesFilter) + " (" + patterns.join(' ') + ")",
                           Q(words::kAnyFileFilter) + " (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdU16String();
}

void KeyImportBox::Ask(const std::u16string& title, const std::u16string& text,
                       std::function<void(bool)> answered) {
    AskQuestion(window_, Q(title), Q(text), this, std::move(answered));
}

void KeyImportBox::Finished() {
    // A deferred delete, because core_ is a member of this object and may still be running when it
    // calls this.
    deleteLater();
}

void KeyImportBox::ShowError(const std::u16string& title, const std::u16string& text) {
    // Going through the shared box means that a sink set for errors receives the import's errors
    // too.
    error_reporter::ApplicationBox().ShowError(title, text);
}

std::u16string KeyImportBox::ProgramPath() const {
    return error_reporter::ApplicationBox().ProgramPath();
}
