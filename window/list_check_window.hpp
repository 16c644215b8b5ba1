#pragma once

#include "digest/checksum_files.hpp"
#include "digest/list_check.hpp"
#include "window/input_lock.hpp"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class MiddleElidedLabel;

// The check of every file a checksum list names, in a window of its own owned by the main
// window: one row an entry with its result, the share of all bytes read, the files being read,
// "Annuler"; at the end a summary and the report to copy. The digests run on the check's own
// threads, so this window stays live; the owner takes no input meanwhile, but may still be
// closed, which ends the program and the check with it.
class ListCheckWindow : public QWidget {
    Q_OBJECT

  public:
    // cores: the usable cores, which decide how many files are read at once.
    ListCheckWindow(std::vector<digest::ListEntry> entries, unsigned cores, QWidget* owner);
    // Cancels what is left. The check's threads have ended already unless the program itself
    // ends (a closed window waits for them): then a thread held in a read is not waited for,
    // and the process ends without it.
    ~ListCheckWindow() override;

    static QString ResultText(const digest::EntryState& state);
    // The clipboard's report: one line an entry, "NAME : correspond" and the like.
    QString ReportText() const;
    bool checking() const { return check_ != nullptr; }

    static constexpr int kUpdateEveryMs = 100;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void TakeNews();
    void ShowProgress();
    void ShowReading();
    void Finish();
    void Cancel();
    void CopyReport();

    std::vector<digest::ListEntry> entries_;
    std::vector<digest::EntryState> states_;
    QTableWidget* table_;
    MiddleElidedLabel* reading_;
    QProgressBar* bar_;
    QLabel* summary_;
    QPushButton* cancel_;
    QPushButton* copyReport_;
    QPushButton* close_;
    QTimer* ticker_;
    std::unique_ptr<InputLock> ownerLock_;
    // What the check's threads reach of this window: nothing once it has gone.
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<digest::ListCheck> check_; // while it runs
    bool closedWhileChecking_ = false;
};
