#include "window/fixed_size.hpp"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;
// Back to the fixed size at the latest this long after a large state was asked for, when the
// platform never gave the window that state (it refused it) or never gave the size back.
constexpr int kFallbackMs = 2000;

class FixedSizeKeeper : public QObject {
  public:
    FixedSizeKeeper(QWidget* window, const QSize& size)
        : QObject(window), window_(window), size_(size) {
        window->setFixedSize(size);
        window->installEventFilter(this);
        fallback_.setSingleShot(true);
        fallback_.setInterval(kFallbackMs);
        connect(&fallback_, &QTimer::timeout, this, [this] { Refix(/*evenIfNotBack=*/true); });
        WatchWindowHandle();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange:
            WatchWindowHandle();
            break;
        case QEvent::WindowStateChange:
            if (window_->windowState() & kLarge) {
                Loosen();
                // After the platform has applied the state, so that it is really undone.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (window_->windowState() & kLarge)
                            window_->setWindowState(window_->windowState() & ~kLarge);
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::Resize:
            if (loose_ && window_->width() > size_.width())
                grown_ = true;
            QMetaObject::invokeMethod(this, [this] { Refix(false); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    // A title bar drawn by Qt asks its window for the state directly: the size limit must be
    // lifted before the platform's answer arrives, not when the widget hears of it.
    void WatchWindowHandle() {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == watchedHandle_)
            return;
        watchedHandle_ = handle;
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen)
                Loosen();
        });
    }

    void Loosen() {
        if (!loose_) {
            loose_ = true;
            grown_ = false;
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        fallback_.start();
    }

    // Once the window is normal again and has its size back (or the wait is over).
    void Refix(bool evenIfNotBack) {
        if (!loose_ || (window_->windowState() & kLarge)) {
            if (loose_)
                fallback_.start();
            return;
        }
        if (!evenIfNotBack && !(grown_ && window_->size() == size_))
            return;
        loose_ = false;
        fallback_.stop();
        window_->setFixedSize(size_);
    }

    QWidget* window_;
    QSize size_;
    QWindow* watchedHandle_ = nullptr;
    QTimer fallback_;
    bool loose_ = false;
    bool grown_ = false;
};

} // namespace

void KeepFixedSize(QWidget* window, const QSize& size) {
    new FixedSizeKeeper(window, size);
}
