#pragma once

#include "digest/checksum_files.hpp"
#include "digest/list_check.hpp"
#include "window/input_lock.hpp"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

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
// closed, which ends the program and the check with it. The words are the core's
// (digest::list_report); this window draws them.
class ListCheckWindow : public QWidget {
    Q_OBJECT

  public:
    // The entries of a list read already.
    ListCheckWindow(std::vector<digest::ListEntry> entries, digest::ListCheckSettings settings,
                    QWidget* owner);
    // A list too long to be read on the window's thread: the check reads it, streamed.
    ListCheckWindow(std::u16string listPath, digest::ListCheckSettings settings, QWidget* owner);
    // Cancels what is left; a check the system still holds in a read after a short while is
    // left to end on its own.
    ~ListCheckWindow() override;

    // The list came inside a PGP clear signature: one line above the rows says that it was not
    // verified.
    void ShowSignatureNotVerified();

    // The clipboard's report: one line an entry, "NAME : correspond" and the like, then the
    // summary.
    QString ReportText() const;
    bool checking() const { return check_ != nullptr; }

    static constexpr int kUpdateEveryMs = 100;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ListCheckWindow(QWidget* owner);
    void Start(std::unique_ptr<digest::ListCheck> check);
    void TakeNews();
    void ShowProgress();
    void ShowReading();
    void Finish();
    void Cancel();
    void CopyReport();
    void CopySelectedRows();

    QLabel* signature_;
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
    std::unique_ptr<digest::ListCheck> check_; // while it runs
    bool hasEntries_ = false;
    bool cancelled_ = false;
};
