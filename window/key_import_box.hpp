#pragma once

#include "behaviour/key_import.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The import of a key file over one of this toolkit's windows (behaviour::KeyImport): its dialog,
// its question box and its error box, all modal to that window. It lives until the import is
// over, or until its window goes.
class KeyImportBox : public QObject, private behaviour::KeyImportView {
    Q_OBJECT

  public:
    // The keys of a key file dropped on the window.
    static void ImportFile(QWidget* window, const QString& path);
    // "Importer une clé…": the file chosen in the dialog.
    static void ChooseFile(QWidget* window);

    // Answers the key file dialog instead of showing it: a chosen path, or nothing for cancel.
    // A seam for tests; empty restores the dialog.
    using FileChooser = std::function<std::optional<QString>()>;
    static void SetFileChooser(FileChooser chooser);

  private:
    explicit KeyImportBox(QWidget* window);

    // behaviour::KeyImportView
    void Post(std::function<void()> task) override;
    std::optional<std::u16string> ChooseKeyFile() override;
    void Ask(const std::u16string& title, const std::u16string& text,
             std::function<void(bool)> answered) override;
    void Finished() override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;

    QPointer<QWidget> window_;
    behaviour::KeyImport core_; // last: it goes first
};
