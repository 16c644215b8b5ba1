#pragma once

#include "behaviour/list_creation_view.hpp"
#include "behaviour/list_creation_window.hpp"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class ListCreationModel;

// The making of a checksum list of files and folders, in a window of its own owned by the main
// window: the settings and "Créer", then one row a file with its state, the bar over the bytes,
// the rate, the time left and "Annuler"; at the end the summary, "Enregistrer" and "Copier". The
// digests run on the creation's own threads: this window stays live, and its questions never
// hold its thread. The rules and the words are the core's (behaviour::ListCreationWindow); this
// window draws them.
class ListCreationDialog : public QWidget, private behaviour::ListCreationView {
    Q_OBJECT

  public:
    // given: the files and folders to list. cores: 0 for the machine's usable cores.
    ListCreationDialog(std::vector<std::u16string> given, unsigned cores,
                       std::optional<bool> oneAtATime, QWidget* owner);

    bool creating() const { return core_.creating(); }
    bool ended() const { return core_.ended(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void OpenFolderChooser();

    // behaviour::ListCreationView
    void SetTicking(bool ticking) override;
    void ShowSettings(const behaviour::CreationSettingsShown& settings) override;
    void SetListName(const std::u16string& name) override;
    void LockSettings(bool locked) override;
    void RowsReset() override;
    void RowsChanged(std::size_t first, std::size_t last) override;
    void SetProgress(int permille) override;
    void SetRate(const std::u16string& rate) override;
    void SetTimeLeft(const std::u16string& timeLeft) override;
    void ShowEnd(const std::u16string& summary, bool offerSave) override;
    void AskToConfirm(const std::u16string& question, const std::u16string& confirmLabel) override;
    void ShowSaved(const std::u16string& text) override;
    void SetClipboardText(const std::u16string& text) override;
    void ShowError(const std::u16string& title, const std::u16string& text) override;
    std::u16string ProgramPath() const override;
    void Close() override;

    QComboBox* algorithm_ = nullptr;
    QComboBox* form_ = nullptr;
    QLineEdit* listName_ = nullptr;
    QLineEdit* listFolder_ = nullptr;
    QPushButton* chooseFolder_ = nullptr;
    QCheckBox* includeHidden_ = nullptr;
    QPushButton* start_ = nullptr;
    ListCreationModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* rate_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* saved_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer* ticker_ = nullptr;
    QPointer<QMessageBox> question_;
    // The settings the behaviour shows as it is made, before the widgets are.
    behaviour::CreationSettingsShown firstSettings_;
    // Last: gone first, its creation with it, while the widgets are still there.
    behaviour::ListCreationWindow core_;
};
