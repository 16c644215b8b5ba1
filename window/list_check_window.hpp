#pragma once

#include "behaviour/list_view.hpp"
#include "behaviour/list_window.hpp"
#include "window/input_lock.hpp"

#include <QWidget>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class ListEntriesModel;
class MiddleElidedLabel;

// The check of every file a checksum list names, in a window of its own owned by the main
// window: one row an entry with its result, the share of all bytes read, the files being read,
// "Annuler"; at the end a summary and the report to copy. The digests run on the check's own
// threads, so this window stays live; the owner takes no input meanwhile, but may still be
// closed, which ends the program and the check with it. Beside the signature's line, the import
// of a key and the trusted keys' window. The rules and the words are the
// core's (behaviour::ListWindow, behaviour::list_texts); this window draws them.
class ListCheckWindow : public QWidget, private behaviour::ListView {
    Q_OBJECT

  public:
    // The entries of a list read already.
    ListCheckWindow(digest::ListToCheck list, digest::ListCheckSettings settings, QWidget* owner);
    // A list too long to be read on the window's thread: the check reads it, streamed.
    ListCheckWindow(std::u16string listPath, digest::ListCheckSettings settings, QWidget* owner);

    // The clipboard's report: one line an entry, "NAME : correspond" and the like, then the
    // summary.
    QString ReportText() const;
    bool checking() const { return core_.checking(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ListCheckWindow(QWidget* owner);
    void CopySelectedRows();
    QPushButton* Button(behaviour::ListButton button) const;

    // behaviour::ListView
    void SetTicking(bool ticking) override;
    void LockOwner(bool locked) override;
    void ShowSignature(const std::u16string& text, behaviour::SignatureTone tone) override;
    void ShowKeyButtons(bool offerImport) override;
    void ImportKey() override;
    void OpenTrustedKeys() override;
    void Post(std::function<void()> task) override;
    void RowsReset() override;
    void RowsChanged(std::size_t first, std::size_t last) override;
    void SetProgress(int permille) override;
    void SetReading(const std::u16string& text) override;
    void ShowEnd(const std::u16string& summary, bool offerReport) override;
    bool HasFocus(behaviour::ListButton button) const override;
    void Focus(behaviour::ListButton button) override;
    void SetClipboardText(const std::u16string& text) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;
    void Close() override;

    QLabel* signature_;
    QPushButton* importKey_;
    QPushButton* trustedKeys_;
    ListEntriesModel* model_;
    QTableView* table_;
    MiddleElidedLabel* reading_;
    QProgressBar* bar_;
    QLabel* summary_;
    QPushButton* cancel_;
    QPushButton* copyReport_;
    QPushButton* close_;
    QTimer* ticker_;
    std::unique_ptr<InputLock> ownerLock_;
    // Last: gone first, its check with it, while the widgets are still there.
    behaviour::ListWindow core_;
};
