#pragma once

#include "digest/file_md5.hpp"
#include "window/input_lock.hpp"

#include <QDialog>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// The small modal window shown while a long digest runs: the file's name, how far the reading
// is, its speed, the time left, and "Annuler".
class DigestProgressDialog : public QDialog {
    Q_OBJECT

  public:
    DigestProgressDialog(const QString& fileName, QWidget* parent);
    // bytes read so far; size: the file's size at the open, 0 when unknown.
    void ShowProgress(std::uint64_t bytes, std::uint64_t size, double seconds);
    bool cancelled() const { return cancelled_; }

    QLabel* name() const { return name_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* speed() const { return speed_; }
    QLabel* remaining() const { return remaining_; }
    QPushButton* cancelButton() const { return cancel_; }

    static QString SpeedText(double bytesPerSecond);
    static QString RemainingText(double seconds);

  protected:
    void reject() override; // "Annuler", Escape and the close box

  private:
    QLabel* name_;
    QProgressBar* bar_;
    QLabel* speed_;
    QLabel* remaining_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

// Keeps the window alive while FileMd5 hashes on the window's own thread: now and then it lets
// the event loop paint (and, once the progress window is up, take its clicks), and it stops
// the reading when the user cancels. Meanwhile the owner takes no input at all: the check reads
// the owner's fields when the digest is done. FileMd5 calls it on the window's thread, even
// when the reads run on another, so nothing here is shared with that thread.
class DigestProgress : public digest::ReadObserver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Watcher = std::function<void(DigestProgressDialog&)>;

    DigestProgress(QWidget* owner, QString fileName, Clock clock, Watcher watcher);
    ~DigestProgress() override;

    void Opened(std::uint64_t sizeAtOpen) override;
    bool Read(std::uint64_t bytesSoFar) override;
    bool Waiting(std::uint64_t bytesSoFar) override;

    static constexpr std::chrono::milliseconds kShowAfter{500};
    // An update costs the window's thread most of a millisecond, its painting code being cold
    // after the hashing: ten a second keep that near 1 % of a digest, and the window still
    // answers within a tenth of a second.
    static constexpr std::chrono::milliseconds kUpdateEvery{100};

  private:
    void Update(std::uint64_t bytes, std::chrono::steady_clock::time_point now);

    QWidget* owner_;
    QString fileName_;
    Clock clock_;
    Watcher watcher_;
    std::chrono::steady_clock::time_point start_, nextUpdate_;
    std::uint64_t size_ = 0;
    unsigned readsUntilClock_ = 0;
    std::unique_ptr<InputLock> lock_; // from the first turn of the event loop
    DigestProgressDialog* dialog_ = nullptr;
};
