/*
 * Runs one import of a key file for core_, which leads the steps and calls back here for the
 * dialog, the question and the errors. Start hands it a path or has it ask for one. The owner
 * window may go at any step, so it is tested before each use, and Finished reports the end once.
 */
#include "win32/key_import.hpp"

#include "behaviour/key_texts.hpp"
#include "win32/error_box.hpp"
#include "win32/question_box.hpp"
#include "win32/wide.hpp"

#include <commdlg.h>
#include <vector>

namespace win32 {

// core_ receives this object as its view, so it is built after the members those calls use.
KeyImportRun::KeyImportRun(HWND over, KeyWindows& windows, std::function<void()> finished)
    : window_(over), windows_(windows), finished_(std::move(finished)), core_(*this) {}

void KeyImportRun::Start(const std::optional<std::u16string>& path) {
    if (path)
        core_.Start(*path);
    else
        core_.ChooseFile();
}

void KeyImportRun::Post(std::function<void()> task) {
    windows_.Post(std::move(task));
}

// The classic dialog: key files first, any file on request.
std::optional<std::u16string> KeyImportRun::ChooseKeyFile() {
    namespace words = behaviour::key_texts;
    // With the owner gone there is nothing to choose over: the same answer as a cancelled dialog.
    if (!IsWindow(window_))
        return std::nullopt;
    std::u16string patterns;
    // The separator goes before each pattern but the first: "*.a" and "*.b" give "*.a;*.b".
    for (const std::u16string& pattern : words::KeyFilePatterns())
        patterns += (patterns.empty() ? u"" : u";") + pattern;
    // Name and patterns, each ended by a null, the whole ended by another.
    std::u16string filter = std::u16string(words::kKeyFilesFilter) + u" (" + patterns + u")" +
                            u'\0' + patterns + u'\0' + std::u16string(words::kAnyFileFilter) +
                            u'\0' + u"*.*" + u'\0';
    const std::wstring wideFilter = Wide(filter), title = Wide(words::kImportTitle);
    std::vector<wchar_t> name(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = wideFilter.c_str();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    return U16(name.data());
}

void KeyImportRun::Ask(const std::u16string& title, const std::u16string& text,
                       std::function<void(bool)> answered) {
    if (!IsWindow(window_)) {
        Finished(); // no answer comes: the window it would be asked over has gone
        return;
    }
    answered(AskYesNo(window_, title, text));
}

void KeyImportRun::Finished() {
    // A second report is dropped. The flag is set before the call because this object may be gone
    // after it.
    if (over_)
        return;
    over_ = true;
    if (finished_)
        finished_();
}

void KeyImportRun::ShowError(const std::u16string& title, const std::u16string& text) {
    // MessageBoxW fails on a dead owner, so the error is then shown without one.
    ShowErrorBox(IsWindow(window_) ? window_ : nullptr, title, text);
}

std::u16string KeyImportRun::ProgramPath() const {
    return ProgramFilePath();
}

} // namespace win32
