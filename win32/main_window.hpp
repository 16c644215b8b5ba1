#pragma once
#include "win32/control_ids.hpp"
#include "win32/pictures.hpp"
#include "win32/window_class.hpp"

#include <functional>
#include <map>
#include <shellapi.h>
#include <string>
#include <windows.h>

namespace win32 {

// What the user did to the window, told to whoever drives it (the behaviour's adapter).
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void Shown() {}
    virtual void Clicked(ControlId) {}
    // A field's text changed, by the user or by the code.
    virtual void TextChanged(ControlId) {}
    // A context menu asked for over a field (at the pointer, or at the field for the keyboard).
    virtual void ContextMenu(ControlId, POINT) {}
    // A key the window takes before the focused control; true when it was used up.
    virtual bool Shortcut(UINT, bool, bool) { return false; }
    // Text coming into a field otherwise than by typing: a paste message, or a whole new text
    // from another program. True when the event was used up.
    virtual bool PasteMessage(ControlId) { return false; }
    virtual bool OutsideText(ControlId, const std::wstring&) { return false; }
    // Whether input is refused now (a check is running).
    virtual bool Busy() const { return false; }
    virtual void FilesDropped(HDROP) {}
    virtual void Closing() {}
    // Tasks posted from another thread wait on the window's thread.
    virtual void RunPosted() {}
};

// The main window F_Main: every control of the definition, at its place and size scaled by the
// monitor's resolution, drawn with the window's fonts, colours and pictures.
class MainWindow {
  public:
    explicit MainWindow(HINSTANCE instance);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Made hidden, at the resolution of the primary monitor, centred in its work area.
    void Create();
    // Shows it; the show event comes first.
    void Show(int showCommand);
    HWND Handle() const { return window_; }
    HWND Control(ControlId id) const;
    void SetEvents(WindowEvents* events) { events_ = events; }

    // Texts set by the code: a field's change event runs at once when the text differs.
    std::wstring Text(ControlId id) const;
    void SetText(ControlId id, const std::wstring& text);
    void SetVisible(ControlId id, bool visible);
    void SetEnabled(ControlId id, bool enabled);
    // A control's hint (E_Checksum): its whole text, shown while wider than the control.
    std::wstring Hint(ControlId id) const;
    void SetHint(ControlId id, const std::wstring& text);

    // Handles the keys the window takes before the focused control, and refuses input while
    // busy: true when the message is used up and must not be dispatched.
    bool PreTranslate(MSG& message);
    UINT Dpi() const { return dpi_; }
    // Wakes the window's thread to run RunPosted; any thread may call it.
    void WakeForTasks() const;

  private:
    friend LRESULT CALLBACK ObjectWindowProc<MainWindow>(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControl(HWND control, ControlId id, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SpeedButtonMouse(HWND button, ControlId id, UINT message, LPARAM lParam);
    void Command(ControlId id, UINT code);
    // The one place that refuses input while a check runs, whichever way it comes.
    bool Refused(UINT message, WPARAM wParam) const;
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void FitFrame();
    void MakeFonts();
    void MakePictures();
    void PlaceControls();
    void PlaceHints();
    void FitToText(ControlId id);
    void DrawItem(const DRAWITEMSTRUCT& item);
    void DrawLabel(HDC dc, ControlId id, const RECT& box, bool enabled);
    void DrawBannerUnder(HDC dc, ControlId id);
    void DrawSpeedButton(const DRAWITEMSTRUCT& item, ControlId id);
    HFONT Font(ControlId id) const;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    std::map<int, HWND> controls_;
    std::map<int, HFONT> fonts_;                        // by FontKind
    std::map<int, std::wstring> hints_;                 // by control
    std::map<int, Picture> pictures_;                   // by control, at the current size
    Picture openGlyph_, copyGlyph_, copyGlyphDisabled_; // as stored
    Picture banner_, match_, noMatch_, notMd5_;
    UINT dpi_ = 96;
    HWND lastFocus_ = nullptr;
    HWND pressed_ = nullptr;
    int settingText_ = 0;
    bool shown_ = false;
    WindowEvents* events_ = nullptr;
};

} // namespace win32
