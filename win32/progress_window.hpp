#pragma once
#include "behaviour/main_services.hpp"
#include "win32/window_class.hpp"

#include <functional>
#include <windows.h>

namespace win32 {

// The small window of a long check: the file's name, a bar, the speed, the time left and
// "Annuler". Owned by the main window; it takes input while the main window refuses it.
class ProgressWindow {
  public:
    ProgressWindow(HWND owner, std::function<void()> cancel);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void Show(const behaviour::ProgressView& view);
    void Hide();
    HWND Handle() const { return window_; }

  private:
    friend LRESULT CALLBACK ObjectWindowProc<ProgressWindow>(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();

    HWND owner_;
    std::function<void()> cancel_;
    HWND window_ = nullptr;
    HWND name_ = nullptr, bar_ = nullptr, speed_ = nullptr, remaining_ = nullptr, button_ = nullptr;
    HFONT font_ = nullptr;
    bool activity_ = false;
};

} // namespace win32
