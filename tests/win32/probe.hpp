#pragma once
// Reads and drives the running program's window from another process, as a user or an
// assistive tool would: by its window class, child-window identifiers and messages, and input
// through the system.
#include "win32/control_ids.hpp"

#include <functional>
#include <string>
#include <windows.h>

namespace probe {

using win32::ControlId;

// What the probe reads of one control.
struct ControlState {
    std::wstring windowClass;
    std::wstring text;
    RECT rect{}; // in its parent's client area
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    DWORD style = 0;
};

// empreinte.exe started with the given arguments, until it is closed.
class Program {
  public:
    explicit Program(const std::wstring& arguments = L"");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    HWND Window() const { return window_; }
    HWND Control(ControlId id) const;
    ControlState Read(ControlId id) const;
    std::wstring Text(ControlId id) const;
    HWND Focus() const;
    // Closes the window as its close box does; the process's exit code, or -1 when it lives on.
    int Close();
    // The window given, or else the main window, brought to the front, so that input reaches it.
    void Activate(HWND window = nullptr) const;
    // Leaves the window's thread idle: every message sent or posted so far has been handled.
    void Settle() const;

  private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

// The program file, next to the tests.
std::wstring ProgramPath();

// Real input, through the system's input queue.
void PressKey(WORD key, bool control = false, bool shift = false, bool alt = false);
void TypeText(const std::wstring& text);
void ClickAt(HWND control, bool right = false);

// Waits up to the time given for the condition; whether it came true.
template <typename Condition> bool WaitFor(Condition condition, DWORD milliseconds = 10000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        Sleep(20);
    }
    return true;
}

// A top-level window of the process with that class, shown, and of which `also` holds when
// given.
HWND FindShown(DWORD process, const wchar_t* windowClass,
               const std::function<bool(HWND)>& also = {});
// The same of the program's process.
HWND FindShown(const Program& program, const wchar_t* windowClass);
// The same once shown, waited for up to 10 s; nullptr if it did not show.
HWND WaitForShown(const Program& program, const wchar_t* windowClass);
// The text of a report-view list's cell in another process, read through memory of that
// process, as assistive tools read it.
std::wstring ListCellText(HWND list, int item, int subItem);
// The texts of a window's children, one after the other (a message box's message).
std::wstring ChildTexts(HWND window);
// A window's text, read across processes, and its class.
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
// Whether a window's child of that identifier is shown, and its place in the window's client area.
bool Shown(HWND window, int id);
RECT Place(HWND window, int id);
// The box a control's text takes in Arial of that height in pixels, the windows' font, laid out
// by DrawText with that format within `width` (0: on one line). A window's font cannot be used
// from another process: its handle is its process's own.
RECT TextBox(HWND control, int fontPixels, UINT format, int width = 0);
// Whether one rectangle lies within the other, and whether two share any pixel.
bool Inside(const RECT& inner, const RECT& outer);
bool Overlap(const RECT& a, const RECT& b);

// A file dropped on a window of this process, as Explorer drops one (a drop's handle lives in the
// window's own process).
void DropFile(HWND window, const std::wstring& path);

// The clipboard of the session, from this process.
std::wstring ClipboardText();
void SetClipboardText(const std::wstring& text);
void EmptyTheClipboard();

// A file in a folder of the probe's own, removed with it and all it holds.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    // name may hold folders ("sous\\c.txt"), made as needed.
    std::wstring Write(const std::wstring& name, const std::string& bytes) const;
    // A file of that size of which the system stores nothing: zeros, read for a good while.
    std::wstring WriteEmpty(const std::wstring& name, long long size) const;
    const std::wstring& Path() const { return path_; }

  private:
    std::wstring path_;
};

// The window's picture on the screen, as a PNG file.
void SaveScreenshot(HWND window, const std::wstring& path);

// While alive, the display's resolution for programs started meanwhile (wine reads it at their
// start); 96 again afterwards.
class SystemDpi {
  public:
    explicit SystemDpi(DWORD dpi);
    ~SystemDpi();
    SystemDpi(const SystemDpi&) = delete;
    SystemDpi& operator=(const SystemDpi&) = delete;
};

} // namespace probe
