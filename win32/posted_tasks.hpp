#pragma once
#include <deque>
#include <functional>
#include <mutex>

namespace win32 {

// Tasks handed from any thread to a window's thread, which runs them when its message says so.
class PostedTasks {
  public:
    void Add(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // On the window's thread: every task added so far, and those added meanwhile.
    void RunAll() {
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard lock(mutex_);
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace win32
