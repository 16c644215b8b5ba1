#pragma once
#include "behaviour/keys.hpp"
#include "win32/window_class.hpp"

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
// clang-format off
#include <windows.h>
#include <commctrl.h> // after windows.h, which it needs
// clang-format on

// What the windows a main window opens (the list window, the creation window, the trusted keys'
// window) do alike: their class, their place over the owner, their font at the window's
// resolution, the dialog keys, Enter on a button, the focus across activation, the resolution's
// change, the timer of their work and how they go. Each window draws its own controls.
namespace win32 {

class SecondaryWindow {
  public:
    // What tells the windows apart, besides their controls.
    struct Shape {
        const wchar_t* windowClass;
        SIZE client;  // at 96 dpi, when the window opens
        SIZE minimum; // the smallest outer size the user can give it, at 96 dpi
        std::span<const behaviour::Shortcut> keys;
        behaviour::Command escape; // the command that Escape's key asks for in `keys`
    };

    SecondaryWindow(const SecondaryWindow&) = delete;
    SecondaryWindow& operator=(const SecondaryWindow&) = delete;

    // The dialog keys (Tab, access keys, Enter, Escape) of a message for this window; whether it
    // was used.
    bool DialogMessage(MSG& message);
    // Closes the window; the work it shows is let go.
    void CloseNow();
    HWND Handle() const { return window_; }

  protected:
    // closed: on the window's thread, once the window is gone; the object may then go.
    SecondaryWindow(const Shape& shape, std::function<void()> closed);
    // A derived window closes itself in its own destructor, while its parts are still there.
    virtual ~SecondaryWindow();

    // Makes the window, hidden, centred on its owner and at its resolution; from the derived
    // window's constructor, so that its messages reach it.
    void Open(HWND owner, std::u16string_view title);
    // A control of the window, at no place yet.
    HWND Child(const wchar_t* windowClass, std::u16string_view text, DWORD style, int id,
               DWORD extendedStyle = 0) const;
    // Once every control is made: the font, the places, then the window shown in front with the
    // focus on `first`. `fallback` takes the focus back when the control that had it cannot.
    void Show(HWND first, HWND fallback);
    // The timer of the window's work, which calls Tick.
    void Ticking(bool ticking, UINT everyMilliseconds);

    // Places every control in the client area.
    virtual void Layout() = 0;
    // What else the window scales at a new resolution, before its controls are placed again.
    virtual void Rescale() {}
    // A button clicked (code BN_CLICKED), or what a control signals.
    virtual void Command(int id, int code) = 0;
    // Enter in a control that is no button; whether it was used.
    virtual bool EnterIn(HWND /*control*/) { return false; }
    // Escape's key; whether it was used (a dropped-down list may keep it).
    virtual bool Escape() = 0;
    virtual LRESULT Notify(NMHDR& /*header*/) { return 0; }
    virtual void Tick() {}
    // The window is going, however it goes: its work is let go at once.
    virtual void Closing() {}
    // A message the window handles beyond those above; its result, or nothing.
    virtual std::optional<LRESULT> Other(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return std::nullopt;
    }

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;

  private:
    friend LRESULT CALLBACK ObjectWindowProc<SecondaryWindow>(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyDpi(UINT dpi);
    void KeepFocus(WPARAM activation);

    Shape shape_;
    std::function<void()> closed_;
    HWND lastFocus_ = nullptr, fallback_ = nullptr;
};

// The client area of a window.
RECT ClientArea(HWND window);

// A device context of the window with the font selected, to measure its controls' texts.
class Measure {
  public:
    Measure(HWND window, HFONT font, UINT dpi);
    ~Measure();
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    // The box a control's text takes laid out in `box` (DrawText's DT_CALCRECT, with the format
    // given).
    RECT Text(HWND control, RECT box, UINT format) const;
    // As many lines as the text takes in that width, at least one line high.
    int Height(HWND control, int width) const;
    // A push button as wide as its text, and no narrower than the system's own buttons.
    int ButtonWidth(HWND button) const;

  private:
    HWND window_;
    HDC dc_;
    HGDIOBJ oldFont_;
    UINT dpi_;
};

// The spaces of the secondary windows' layouts, at the window's resolution.
struct Spacing {
    explicit Spacing(UINT dpi);
    UINT dpi;
    int margin, line, gap, buttonHeight;
};

// The last row of a window: the summary at the left, as many lines high as it takes, and the
// buttons shown at the right (given right to left), each as wide as its text, centred on the
// row. The row's top.
int PlaceEndRow(const Measure& measure, const Spacing& space, RECT client, HWND summary,
                std::initializer_list<HWND> buttons);

// A report-view list's columns, named, and its rows selected whole.
void AddColumns(HWND list, std::initializer_list<std::u16string_view> headers);
// The first column takes the width the second leaves, down to `minimum`.
void FitFirstColumn(HWND list, int minimum);

} // namespace win32
