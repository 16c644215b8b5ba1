#include "window/fixed_size.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;
// Back to the fixed size at the latest this long after a large state was asked for, when the
// platform never gave the window that state (it refused it) or never gave the size back.
constexpr int kFallbackMs = 2000;

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

class FixedSizeKeeper : public QObject {
  public:
    FixedSizeKeeper(QWidget* window, const QSize& size)
        : QObject(window), window_(window), size_(size), wayland_(OnWayland()) {
        if (wayland_) {
            window->setMinimumSize(size);
            window->resize(size);
        } else {
            window->setFixedSize(size);
        }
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
            QMetaObject::invokeMethod(
                this,
                [this] {
                    Refix(false);
                    UndoDraggedSize();
                },
                Qt::QueuedConnection);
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
            if (!wayland_)
                window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        fallback_.start();
    }

    // Once the window is normal again and has its size back (or the wait is over). On Wayland
    // the platform gives the normal size back by itself when the compositor ends the state;
    // a size set before would be committed while the surface is still large.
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
        if (wayland_)
            window_->resize(size_);
        else
            window_->setFixedSize(size_);
    }

    // The window's edges dragged on Wayland, where nothing forbids it: the compositor lets the
    // window answer with a smaller size than the one it offers while it is being resized.
    void UndoDraggedSize() {
        if (wayland_ && !loose_ && !(window_->windowState() & kLarge) && window_->size() != size_)
            window_->resize(size_);
    }

    QWidget* window_;
    QSize size_;
    bool wayland_;
    QWindow* watchedHandle_ = nullptr;
    QTimer fallback_;
    bool loose_ = false;
    bool grown_ = false;
};

} // namespace

void KeepFixedSize(QWidget* window, const QSize& size) {
    new FixedSizeKeeper(window, size);
}
