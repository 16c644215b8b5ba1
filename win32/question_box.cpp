#include "win32/question_box.hpp"

#include "behaviour/key_texts.hpp"
#include "win32/wide.hpp"

#include <commctrl.h>

namespace win32 {

bool AskYesNo(HWND owner, const std::u16string& title, const std::u16string& text) {
    namespace words = behaviour::key_texts;
    const std::wstring caption = Wide(title), content = Wide(text), yes = Wide(words::kYes),
                       no = Wide(words::kNo);
    // "Non" is the cancel button: Escape and the close box answer it.
    const TASKDIALOG_BUTTON buttons[] = {{IDYES, yes.c_str()}, {IDCANCEL, no.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = caption.c_str();
    config.pszContent = content.c_str();
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = IDCANCEL; // Enter never trusts a key unawares
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return false;
    return pressed == IDYES;
}

} // namespace win32
