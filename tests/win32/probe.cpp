/*
 * Starts the program under test as a separate process and drives it as a user would, by keys,
 * clicks and window messages, then reads back what its windows show. The Program constructor waits
 * for the main window, Settle lets queued messages be handled, and WaitForShown polls for windows
 * that open later. Keys and typed text go through the system's input queue to whichever window is
 * in the foreground, so a test calls Activate first. Reading works from outside: text and styles
 * by window handle, list cells through memory allocated in the other process. The clipboard, the
 * DPI setting and the pointer are shared by the whole session, so tests that use them disturb one
 * another if run in parallel.
 */
#include "probe.hpp"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <cstring>
#include <shlobj.h>
#include <stdexcept>
#include <thread>
#include <vector>
#include <wincodec.h>

namespace probe {

namespace {

// Keeps the final separator, so that callers can append directly: "C:\t\x.exe" becomes "C:\t\".
// Without any separator, npos + 1 wraps to 0 and the result is empty.
std::wstring Folder() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path.erase(path.find_last_of(L"\\/") + 1);
    return path;
}

} // namespace

// The macro's folder is taken relative to the test executable, not to the current directory. Its
// characters are widened one by one, which suits plain ASCII only.
std::wstring ProgramPath() {
    std::wstring path = Folder();
    for (const char* c = EMPREINTE_PROGRAM_FOLDER; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path + L"\\empreinte.exe";
}

Program::Program(const std::wstring& arguments) {
    // Quoted because CreateProcessW gets no separate application name and would otherwise split a
    // path at its spaces. The line is a mutable string since the call may write into that buffer.
    std::wstring line = L"\"" + ProgramPath() + L"\"";
    if (!arguments.empty())
        line += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_))
        throw std::runtime_error("empreinte.exe did not start");
    // An idle process has begun to wait for input, but its window need not be visible yet; hence
    // the polling that follows, every 50 ms for up to 30 seconds.
    WaitForInputIdle(process_.hProcess, 20000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (window_ == nullptr && std::chrono::steady_clock::now() < deadline) {
        window_ = FindShown(process_.dwProcessId, win32::MainWindowClass);
        if (window_ == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window_ == nullptr)
        throw std::runtime_error("the window did not show");
    Settle();
}

// A zero wait only asks whether the process has ended, as it has after a successful Close. If it
// still runs, it gets five seconds to close by itself before it is terminated, so a failed test
// leaves no program behind.
Program::~Program() {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

// GetDlgItem searches direct children only, and these two buttons are children of the P_Buttons
// panel, so they need a second step.
HWND Program::Control(ControlId id) const {
    if (id == win32::B_Check || id == win32::B_Close)
        return GetDlgItem(GetDlgItem(window_, win32::P_Buttons), id);
    return GetDlgItem(window_, id);
}

std::wstring Program::Text(ControlId id) const {
    return TextOf(Control(id));
}

// GetFocus knows only the calling thread's windows; this asks for the focus of the thread that
// owns the main window. The zeroed structure makes the result null if the call fails.
HWND Program::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info);
    return info.hwndFocus;
}

ControlState Program::Read(ControlId id) const {
    const HWND control = Control(id);
    ControlState state;
    state.windowClass = ClassOf(control);
    state.text = Text(id);
    GetWindowRect(control, &state.rect);
    // From screen coordinates to those of the control's direct parent, which for the two panel
    // buttons is the panel. The rectangle is passed as two points.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&state.rect), 2);
    state.enabled = IsWindowEnabled(control) != FALSE;
    // The control's own style bit, unlike IsWindowVisible, stays set while a parent is hidden.
    state.visible = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    state.focused = Focus() == control;
    state.style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    return state;
}

// Returns the program's exit code, or -1 if it has not ended within ten seconds. The message is
// posted so that this thread does not wait inside the program's handling of it.
int Program::Close() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
}

// Null stands for the main window. Needed before PressKey or TypeText, whose input goes to the
// foreground window.
void Program::Activate(HWND window) const {
    SetForegroundWindow(window != nullptr ? window : window_);
    Settle();
}

void Program::Settle() const {
    // A sent message returns once every message before it has been taken from the queue.
    DWORD_PTR result = 0;
    // Handling one message may post others, so the queue is passed through three times with a
    // pause between. The timeout keeps a hung program from blocking the test for good.
    for (int i = 0; i < 3; ++i) {
        SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// Modifiers go down before the key and come up after it in reverse order: Ctrl+C is Ctrl down, C
// down, C up, Ctrl up. One SendInput call sends them all, so no other input can slip in between
// and no modifier stays held.
void PressKey(WORD key, bool control, bool shift, bool alt) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD k, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = k;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (control)
        add(VK_CONTROL, false);
    if (shift)
        add(VK_SHIFT, false);
    if (alt)
        add(VK_MENU, false);
    add(key, false);
    add(key, true);
    if (alt)
        add(VK_MENU, true);
    if (shift)
        add(VK_SHIFT, true);
    if (control)
        add(VK_CONTROL, true);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
    // One character at a time: a burst of input may outrun the system's queue.
    for (wchar_t c : text) {
        INPUT inputs[2]{};
        for (int i = 0; i < 2; ++i) {
            // With KEYEVENTF_UNICODE the scan code carries a UTF-16 unit, so the text does not
            // depend on the keyboard layout.
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wScan = c;
            inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, inputs, sizeof(INPUT));
        Sleep(15);
    }
}

// Moves the real pointer to the control's centre; a window lying over that point would take the
// click instead.
void ClickAt(HWND control, bool right) {
    RECT r;
    GetWindowRect(control, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT inputs[2]{};
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Copies the screen's pixels, so anything covering the window is in the picture too. A failed
// encoding step is not reported: the picture is an aid, not a check.
void SaveScreenshot(HWND window, const std::wstring& path) {
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height stores the top row first, the order WritePixels expects. At 32 bits a
    // row needs no padding, so its stride is w * 4: 400 bytes for 100 pixels.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    IWICImagingFactory* factory = nullptr;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                     IID_PPV_ARGS(&factory));
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // Each step uses the object made by the one before; the chain stops at the first failure and
    // leaves later pointers null for the release loop.
    if (factory != nullptr && SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
        SUCCEEDED(frame->Initialize(nullptr))) {
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
        frame->SetSize(w, h);
        frame->SetPixelFormat(&format);
        frame->WritePixels(h, w * 4, w * h * 4, static_cast<BYTE*>(bits));
        // The frame must be committed before the encoder, which then finishes the file.
        frame->Commit();
        encoder->Commit();
    }
    for (IUnknown* p : std::initializer_list<IUnknown*>{frame, encoder, stream, factory})
        if (p != nullptr)
            p->Release();
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

namespace {

// EnumWindows hands its callback a single value, so the criteria and the result travel together.
// The condition is held by reference: the structure must not outlive the call that fills it.
struct ShownSearch {
    DWORD process;
    const wchar_t* windowClass;
    const std::function<bool(HWND)>& also;
    HWND found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<ShownSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The process is compared because classes such as "#32770" are shared by many programs. An
    // empty condition accepts the window; FALSE then ends the enumeration at the first match.
    if (process == search->process && ClassOf(window) == search->windowClass &&
        IsWindowVisible(window) && (!search->also || search->also(window))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK AddChildText(HWND child, LPARAM data) {
    *reinterpret_cast<std::wstring*>(data) += TextOf(child);
    *reinterpret_cast<std::wstring*>(data) += L"\n";
    return TRUE;
}

} // namespace

HWND FindShown(DWORD process, const wchar_t* windowClass, const std::function<bool(HWND)>& also) {
    ShownSearch search{process, windowClass, also, nullptr};
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindShown(const Program& program, const wchar_t* windowClass) {
    DWORD process = 0;
    GetWindowThreadProcessId(program.Window(), &process);
    return FindShown(process, windowClass);
}

HWND WaitForShown(const Program& program, const wchar_t* windowClass) {
    HWND window = nullptr;
    // The lambda stores each search's result, so window holds the match, or null once the wait
    // runs out.
    WaitFor([&] { return (window = FindShown(program, windowClass)) != nullptr; });
    return window;
}

// The system does not carry LVM_GETITEMTEXTW's pointers across processes as it does WM_GETTEXT's.
// The request is therefore written into the list's process, the message sent, and the text read
// back. Both processes must have the same pointer size, or LVITEMW's layout would differ.
std::wstring ListCellText(HWND list, int item, int subItem) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    const HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr)
        return L"(process not opened)";
    constexpr int kChars = 1024;
    // The item, then its text's buffer, in the list's process.
    auto* remote = static_cast<char*>(VirtualAllocEx(
        process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    std::wstring text(kChars, L'\0');
    if (remote != nullptr) {
        LVITEMW cell{};
        cell.iSubItem = subItem;
        // An address in the other process: it is passed along but must not be dereferenced here.
        cell.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
        cell.cchTextMax = kChars;
        WriteProcessMemory(process, remote, &cell, sizeof cell, nullptr);
        const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                                         reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote + sizeof(LVITEMW), text.data(), kChars * sizeof(wchar_t),
                          nullptr);
        // The message returns the number of characters copied, which cuts the 1024 zeros down to
        // the text.
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, length)));
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

// The enumeration also reaches children of children, hidden ones included; each adds its text and
// a line feed.
std::wstring ChildTexts(HWND window) {
    std::wstring texts;
    EnumChildWindows(window, AddChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::wstring TextOf(HWND window) {
    // WM_GETTEXT carries its buffer across processes.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXT's size counts the terminator but its result does not: "abc" needs 4, returns 3
    // and is cut to 3.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Looks at the style bit alone, as Read does. A control that does not exist has style 0 and so
// counts as not shown.
bool Shown(HWND window, int id) {
    return (GetWindowLongW(GetDlgItem(window, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// In the client coordinates of the given window, so the result does not change with the window's
// position on screen.
RECT Place(HWND window, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(window, id), &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Measures without drawing: DT_CALCRECT grows the box to fit the text. With DT_WORDBREAK in the
// format the width limits the lines; for a single line the right edge becomes the text's own. The
// negative font height asks for character height rather than cell height.
RECT TextBox(HWND control, int fontPixels, UINT format, int width) {
    const std::wstring text = TextOf(control);
    const HFONT font = CreateFontW(-fontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    RECT box{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | format);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return box;
}

// Shared edges still count as inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Strict comparisons, so neighbours that only touch do not overlap: a right edge at 10 and a left
// edge at 10 give 10 < 10, false.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void DropFile(HWND window, const std::wstring& path) {
    // The file list follows the header and ends with two nulls, one for the path and one for the
    // list. The zeroed block supplies both: a path of 5 characters takes 7 * 2 = 14 bytes after
    // the header.
    const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    const HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    path.copy(reinterpret_cast<wchar_t*>(header + 1), path.size());
    GlobalUnlock(drop);
    // The handle is not freed here: by the message's convention its receiver does that with
    // DragFinish. It is valid only in this process, so the window must belong to it.
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"(clipboard not opened)";
    // The handle remains the clipboard's, so the text is copied before closing and nothing is
    // freed. Without text in the clipboard the result is empty.
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::wstring& text) {
    if (!OpenClipboard(nullptr))
        throw std::runtime_error("clipboard not opened");
    EmptyClipboard();
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    // From here the system owns the memory; freeing it would break the clipboard's contents.
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // GetTempPathW's result already ends with a backslash. The process number and tick count set
    // apart folders of different runs and tests.
    path_ = std::wstring(base) + L"empreinte-probe-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(GetTickCount());
    CreateDirectoryW(path_.c_str(), nullptr);
}

namespace {

void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Without this the recursion would re-enter the same folder and climb into its parent.
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(folder + L"\\" + name);
            else
                DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(search, &found));
        // Closed before the removal, since an open search keeps the folder in use.
        // RemoveDirectoryW takes only an empty folder, hence contents first.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

TempFolder::~TempFolder() {
    RemoveFolder(path_);
}

std::wstring TempFolder::Write(const std::wstring& name, const std::string& bytes) const {
    const std::wstring path = path_ + L"\\" + name;
    // Creates each parent folder in turn: for "dossier\d.txt" the slash at 7 gives "dossier". One
    // that already exists just makes the call fail, which does no harm.
    for (std::size_t slash = name.find(L'\\'); slash != std::wstring::npos;
         slash = name.find(L'\\', slash + 1))
        CreateDirectoryW((path_ + L"\\" + name.substr(0, slash)).c_str(), nullptr);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

// Extends the file without writing its contents, which read as zeros. A file of 8LL << 30 bytes is
// thus made quickly yet takes long to read, which gives a test time to cancel.
std::wstring TempFolder::WriteEmpty(const std::wstring& name, long long size) const {
    const std::wstring path = Write(name, "");
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return path;
}

namespace {

void SetSystemDpi(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                    sizeof dpi);
}

} // namespace

// Changes the user's setting, so it must come before the Program that is to see it. Declared first
// in a test, it is also destroyed last, after that program has ended.
SystemDpi::SystemDpi(DWORD dpi) {
    SetSystemDpi(dpi);
}

SystemDpi::~SystemDpi() {
    // Puts back 96, the value the other tests' expected places are based on, rather than one saved
    // beforehand.
    SetSystemDpi(96);
}

} // namespace probe
