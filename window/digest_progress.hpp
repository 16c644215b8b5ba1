#pragma once

#include "behaviour/progress_pacing.hpp"

#include <QDialog>
#include <chrono>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The small modal window shown while a long digest runs: the file's name, how far the reading
// is, its speed, the time left, and "Annuler". What it shows, and when, is the behaviour's.
class DigestProgressDialog : public QDialog {
    Q_OBJECT

  public:
    DigestProgressDialog(const QString& fileName, QWidget* parent);
    void Show(const behaviour::ProgressView& view);
    // bytes read so far; size: the file's size at the open, 0 when unknown.
    void ShowProgress(std::uint64_t bytes, std::uint64_t size, double seconds);
    bool cancelled() const { return cancelled_; }

    QLabel* name() const { return name_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* speed() const { return speed_; }
    QLabel* remaining() const { return remaining_; }
    QPushButton* cancelButton() const { return cancel_; }

  signals:
    void cancelRequested();

  protected:
    void reject() override; // "Annuler" and the close box
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* name_;
    QProgressBar* bar_;
    QLabel* speed_;
    QLabel* remaining_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

// The seams of a check's progress: the clock that times it (read on the check's worker), and
// who is told of each update of the progress window (on the window's thread).
namespace DigestProgress {
using Clock = behaviour::ProgressPacer::Clock;
using Watcher = std::function<void(DigestProgressDialog&)>;
inline constexpr std::chrono::milliseconds kShowAfter = behaviour::ProgressPacer::kShowAfter;
inline constexpr std::chrono::milliseconds kUpdateEvery = behaviour::ProgressPacer::kUpdateEvery;
} // namespace DigestProgress
