#pragma once

#include "behaviour/main_window.hpp"
#include "digest/list_check.hpp"
#include "ui_FMain.h"
#include "window/digest_progress.hpp"
#include "window/input_lock.hpp"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QContextMenuEvent;
class QMenu;
class ListCheckWindow;

// The main window: a file's MD5 checked against a typed checksum, or computed to be copied.
// Its rules are the behaviour's (behaviour::MainWindow): this window draws, binds its widgets to
// it as its controls, and reports what the user did. The controls are the model.
class TF_Main : public QWidget,
                private Ui::TF_Main,
                private behaviour::MainControls,
                private behaviour::MainServices {
    Q_OBJECT

  public:
    explicit TF_Main(QWidget* parent = nullptr);
    ~TF_Main() override;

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
    void B_CopyClick(QObject* Sender);

    // A file named from outside the window, on the command line or by a drop: the behaviour's
    // TakeOutsideFile, which reads it on a worker.
    void TakeOutsideFile(const QString& path);
    // Files and folders named on the command line to make a list of: the creation window.
    void CreateList(const std::vector<std::u16string>& paths) { OpenCreationWindow(paths); }

    // A check's digest is running on its worker: the window takes no input meanwhile.
    bool checkRunning() const { return core_.CheckRunning(); }
    // A file named from outside is being read, on a worker: the window's fields change after.
    bool lookingUp() const { return core_.LookingUp(); }

    // The usable cores a list check counts on (0: the machine's own), a seam for tests.
    void setListCheckCores(unsigned cores) { listCheckCores_ = cores; }
    // Whether a list's files are read one at a time; asked of the system when nothing is said.
    void setListCheckOneAtATime(std::optional<bool> oneAtATime) {
        listCheckOneAtATime_ = oneAtATime;
    }

    // Answers the open-file dialog instead of showing it: a chosen path, or nothing for cancel
    // (in compute mode too, where the dialog would allow several or a folder).
    using FileChooser = std::function<std::optional<QString>()>;
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

    // The clock that times a long digest (read on the check's worker), and who is told of each
    // progress update: seams that let a test drive the progress window without real time.
    void setDigestClock(DigestProgress::Clock clock) { core_.SetClock(std::move(clock)); }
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
    // The open-file dialog: one file, or in compute mode one or several, or the folder it
    // shows; nothing when cancelled.
    std::optional<QStringList> ExecuteOpenDialog(bool severalOrFolder);
    digest::ListCheckSettings ListCheckSettings() const;
    void ShowListWindow(ListCheckWindow* check);
    bool HandleFileDrag(QEvent* event);

    // The controls, as the behaviour reads and writes them.
    QWidget* Widget(behaviour::Control control) const;
    std::u16string Text(behaviour::Control control) const override;
    void SetText(behaviour::Control control, const std::u16string& text) override;
    bool Checked(behaviour::Control control) const override;
    void SetChecked(behaviour::Control control, bool checked) override;
    bool Enabled(behaviour::Control control) const override;
    void SetEnabled(behaviour::Control control, bool enabled) override;
    bool Visible(behaviour::Control control) const override;
    void SetVisible(behaviour::Control control, bool visible) override;
    std::u16string ToolTip(behaviour::Control control) const override;
    void SetToolTip(behaviour::Control control, const std::u16string& text) override;
    void ShowWholeTextHint(QWidget* widget);

    // The services the behaviour asks for.
    std::optional<std::u16string> ChooseFile() override;
    std::vector<std::u16string> ChooseFilesOrFolder() override;
    void SetClipboardText(const std::u16string& text) override;
    void Post(std::function<void()> task) override;
    void RefuseInput(bool refused) override;
    void ShowProgress(const behaviour::ProgressView& progress) override;
    void HideProgress() override;
    void OpenListWindow(digest::ListToCheck list) override;
    void OpenLongListWindow(const std::u16string& listPath) override;
    void OpenCreationWindow(const std::vector<std::u16string>& paths) override;
    void ImportKeyFile(const std::u16string& path) override;
    void Announce(const std::u16string& text) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;
    void CloseWindow() override;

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
    // The last file chosen in the open-file dialog, or the folder, offered again at its next
    // opening.
    QString lastChosenFile_;
    bool lastChosenIsFolder_ = false;
    FileChooser fileChooser_;
    DigestProgress::Watcher progressWatcher_;
    unsigned listCheckCores_ = 0;
    std::optional<bool> listCheckOneAtATime_;
    // While the behaviour writes a control: what the control then signals is not the user's.
    int writing_ = 0;
    std::unique_ptr<InputLock> checkLock_; // while a check runs
    QPointer<DigestProgressDialog> progress_;
    behaviour::MainWindow core_; // last: it goes first, before the widgets it reads
};

// The one main window, set at start-up.
extern TF_Main* F_Main;
