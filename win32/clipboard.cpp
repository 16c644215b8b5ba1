#include "win32/clipboard.hpp"

#include "digest/digest_error.hpp"

#include <cstring>

namespace win32::clipboard {

namespace {

// Opened for the length of one call, closed on every way out.
class Opened {
    static constexpr int kAttempts = 20;
    static constexpr DWORD kPauseMs = 10;

  public:
    // Another program often holds the clipboard for a moment (a clipboard manager, or the one
    // that just changed it syncing with the display): it is asked again for a short while before
    // the failure is told.
    explicit Opened(HWND owner) {
        for (int attempt = 1; !OpenClipboard(owner); ++attempt) {
            if (attempt == kAttempts)
                throw digest::Error(u"Impossible d'ouvrir le Presse-papiers : " +
                                    digest::SystemErrorText(static_cast<int>(GetLastError())));
            Sleep(kPauseMs);
        }
    }
    ~Opened() { CloseClipboard(); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

} // namespace

bool HoldsText() {
    return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

std::u16string ReadText(HWND owner) {
    const Opened opened(owner);
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr)
        return {};
    const auto* text = static_cast<const char16_t*>(GlobalLock(data));
    if (text == nullptr)
        return {};
    std::u16string result(text, std::char_traits<char16_t>::length(text));
    GlobalUnlock(data);
    return result;
}

void WriteText(HWND owner, const std::u16string& lines) {
    // Each line ends as Windows' programs expect: "\r\n".
    std::u16string text;
    text.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == u'\n' && (i == 0 || lines[i - 1] != u'\r'))
            text += u'\r';
        text += lines[i];
    }
    const Opened opened(owner);
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (data == nullptr)
        return;
    std::memcpy(GlobalLock(data), text.c_str(), bytes);
    GlobalUnlock(data);
    if (SetClipboardData(CF_UNICODETEXT, data) == nullptr)
        GlobalFree(data);
}

} // namespace win32::clipboard
