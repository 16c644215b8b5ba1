#pragma once
// The main window made in the tests' own process, bound to its behaviour and shown without being
// activated: for what only the window's own process can do (a drop's handle lives there).
#include "behaviour/main_window.hpp"
#include "win32/window_adapter.hpp"

#include <memory>
#include <objbase.h>
#include <windows.h>

class OwnWindow {
  public:
    OwnWindow() : window_(Made()), adapter_(*window_), core_(adapter_, adapter_) {
        adapter_.Bind(core_);
        window_->Show(SW_SHOWNOACTIVATE);
    }
    win32::MainWindow& window() { return *window_; }

    // Handles the window's messages until the condition holds, for the time given at most;
    // whether it held.
    template <typename Condition> bool RunUntil(Condition condition, DWORD milliseconds) {
        const DWORD start = GetTickCount();
        MSG message;
        while (!condition()) {
            if (GetTickCount() - start > milliseconds)
                return false;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(20);
        }
        return true;
    }

  private:
    static std::unique_ptr<win32::MainWindow> Made() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        auto window = std::make_unique<win32::MainWindow>(GetModuleHandleW(nullptr));
        window->Create();
        return window;
    }

    std::unique_ptr<win32::MainWindow> window_;
    win32::WindowAdapter adapter_;
    behaviour::MainWindow core_;
};
