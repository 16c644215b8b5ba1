#pragma once
// A user pressing Down and Up in a window's table every 20 ms, from a thread of its own, as the
// system delivers keys; and how long each key waited before the table took it.
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <qpa/qwindowsysteminterface.h>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Keys sent as the system sends them, and the wait of each until the table took it.
class KeyPlayer : public QObject {
  public:
    explicit KeyPlayer(QWidget* window) : window_(window->windowHandle()) {
        window->findChild<QTableView*>()->installEventFilter(this);
        thread_ = std::thread([this] { Play(); });
    }
    ~KeyPlayer() override { Stop(); }
    void Stop() {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<double> waits() const {
        std::lock_guard lock(mutex_);
        return waits_;
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            std::lock_guard lock(mutex_);
            if (!sent_.empty()) {
                waits_.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent_.front())
                        .count());
                sent_.pop_front();
            }
        }
        return false;
    }

  private:
    void Play() {
        for (int i = 0; !stop_.load(); ++i) {
            const int key = i % 2 ? Qt::Key_Up : Qt::Key_Down;
            {
                std::lock_guard lock(mutex_);
                sent_.push_back(Clock::now());
            }
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window_, QEvent::KeyPress, key, Qt::NoModifier);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window_, QEvent::KeyRelease, key, Qt::NoModifier);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QPointer<QWindow> window_;
    mutable std::mutex mutex_;
    std::deque<Clock::time_point> sent_;
    std::vector<double> waits_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// "keys COUNT most-ms MS median-ms MS".
inline void PrintWaits(std::vector<double> waits) {
    std::sort(waits.begin(), waits.end());
    std::printf("keys %zu most-ms %.1f median-ms %.1f\n", waits.size(),
                waits.empty() ? 0.0 : waits.back(), waits.empty() ? 0.0 : waits[waits.size() / 2]);
}

} // namespace bench
