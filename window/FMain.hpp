#pragma once

#include "digest/list_check.hpp"
#include "ui_FMain.h"
#include "window/digest_progress.hpp"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

class QContextMenuEvent;
class QMenu;
class ListCheckWindow;

// The main window: a file's MD5 checked against a typed checksum, or computed to be copied.
// The controls are the model: every operation reads them afresh, nothing else is stored.
class TF_Main : public QWidget, private Ui::TF_Main {
    Q_OBJECT

  public:
    explicit TF_Main(QWidget* parent = nullptr);

    // Event handlers; Sender is the object that raised the event.
    void B_OpenFileClick(QObject* Sender);
    void B_CheckClick(QObject* Sender);
    void B_CloseClick(QObject* Sender);
    void ARB_Click(QObject* Sender);
    void FormShow(QObject* Sender);
    void PM_EditionPopup(QObject* Sender);
    void FormCreate(QObject* Sender);
    void EditUndoCmdExecute(QObject* Sender);
    void EditCutCmdExecute(QObject* Sender);
    void EditCopyCmdExecute(QObject* Sender);
    void EditPasteCmdExecute(QObject* Sender);
    void EditSelectAllCmdExecute(QObject* Sender);
    void E_FileHashContextPopup(QObject* Sender, const QPoint& MousePos, bool& Handled);
    void AnEditChange(QObject* Sender);
    void CB_UpcaseClick(QObject* Sender);
    void E_FileHashChange(QObject* Sender);
    void B_CopyClick(QObject* Sender);

    // A file named from outside the window, on the command line or by a drop: chosen as the
    // open-file dialog chooses one, except that in verify mode a checksum list that names
    // exactly one existing file brings that file, and its checksum unless the user's own is in
    // the field, and one that names several, or more entries than are looked up here, is
    // checked whole in a window of its own.
    void TakeOutsideFile(const QString& path);

    // The usable cores a list check counts on (0: the machine's own), a seam for tests.
    void setListCheckCores(unsigned cores) { listCheckCores_ = cores; }
    // Whether a list's files are read one at a time; asked of the system when nothing is said.
    void setListCheckOneAtATime(std::optional<bool> oneAtATime) {
        listCheckOneAtATime_ = oneAtATime;
    }

    // Answers the open-file dialog instead of showing it: a chosen path, or nothing for cancel.
    using FileChooser = std::function<std::optional<QString>()>;
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

    // The clock that times a long digest, and who is told of each progress update: seams
    // that let a test drive the progress window without waiting on real time.
    void setDigestClock(DigestProgress::Clock clock) { digestClock_ = std::move(clock); }
    void setProgressWatcher(DigestProgress::Watcher watcher) {
        progressWatcher_ = std::move(watcher);
    }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void SetFonts();
    void SetTextColours();
    void SetAccessibleNames();
    void BindEvents();
    void BuildEditMenu();
    void AddButtonShortcuts();
    void CentreInWorkArea();
    void SetCaption(QLabel* label, const QString& text);
    void SetFieldText(QLineEdit* field, const QString& text);

    // The check and its availability rules.
    QString GetFileNameText() const;
    QString GetChecksumText() const;
    QString GetFileHashText() const;
    void RunCheck();
    void ShowVerdict(bool match);
    void UpdateCheckButton();
    void UpdateCopyButton();

    // Modes and field states.
    void ShowInitialState();
    void ApplyMode(QObject* sender);
    void ClearResults();
    std::optional<QString> ExecuteOpenDialog();
    void TakeChosenFile(const QString& path);
    void ChooseFile(const QString& path);
    void OfferChecksum(const QString& checksum);
    digest::ListCheckSettings ListCheckSettings() const;
    void OpenListWindow(ListCheckWindow* check, bool clearSigned);
    bool HandleFileDrag(QEvent* event);

    QMenu* PM_Edition = nullptr;
    QAction* PA_Undo = nullptr;
    QAction* NHide = nullptr;
    QAction* PA_Cut = nullptr;
    QAction* PA_Copy = nullptr;
    QAction* PA_Paste = nullptr;
    QAction* N4 = nullptr;
    QAction* PA_SelectAll = nullptr;
    // Keys for the two speed buttons, which never take the focus.
    QAction* OpenFileShortcut = nullptr;
    QAction* CopyDigestShortcut = nullptr;
    // The last file chosen in the open-file dialog, offered again at its next opening.
    QString lastChosenFile_;
    // The checksum a list or sidecar last put in E_Checksum, while the field still holds it:
    // the field alone cannot tell it from one the user typed, which is never replaced.
    QString fileChecksum_;
    FileChooser fileChooser_;
    DigestProgress::Clock digestClock_;
    DigestProgress::Watcher progressWatcher_;
    unsigned listCheckCores_ = 0;
    std::optional<bool> listCheckOneAtATime_;
};

// The one main window, set at start-up.
extern TF_Main* F_Main;
