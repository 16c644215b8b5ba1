/*
 * Asks yes-or-no questions with the system's task dialog: AskYesNo supplies fixed button words and
 * leaves the rest to AskWithButtons, which turns every outcome but a press on the confirming
 * button into false.
 */
#include "win32/question_box.hpp"

#include "behaviour/key_texts.hpp"
#include "win32/wide.hpp"

#include <commctrl.h>

namespace win32 {

bool AskWithButtons(HWND owner, std::u16string_view title, std::u16string_view text,
                    std::u16string_view confirm, std::u16string_view refuse, bool warning) {
    // The configuration holds bare pointers, so these converted strings must live until
    // TaskDialogIndirect returns.
    const std::wstring caption = Wide(title), content = Wide(text), yes = Wide(confirm),
                       no = Wide(refuse);
    // The refusing button is the cancel button: Escape and the close box answer it.
    const TASKDIALOG_BUTTON buttons[] = {{IDYES, yes.c_str()}, {IDCANCEL, no.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = caption.c_str();
    config.pszContent = content.c_str();
    config.pszMainIcon = warning ? TD_WARNING_ICON : TD_INFORMATION_ICON;
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = IDCANCEL;
    int pressed = IDCANCEL;
    // A dialog that cannot be shown counts as a refusal.
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return false;
    return pressed == IDYES;
}

bool AskYesNo(HWND owner, const std::u16string& title, const std::u16string& text) {
    namespace words = behaviour::key_texts;
    return AskWithButtons(owner, title, text, words::kYes, words::kNo, false);
}

} // namespace win32
