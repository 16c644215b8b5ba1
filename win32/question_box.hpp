#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace win32 {

// A question in the system's task dialog, modal to its owner: `confirm` and `refuse` its
// buttons, `refuse` the default one and the answer of Escape and the close box, so that Enter
// never says yes unawares. `warning`: the warning's icon, else the information's. Whether the
// user pressed `confirm`.
bool AskWithButtons(HWND owner, std::u16string_view title, std::u16string_view text,
                    std::u16string_view confirm, std::u16string_view refuse, bool warning);

// The question box of the native windows (behaviour::QuestionBox): "Oui" and "Non", "Non" being
// the default and Escape's answer. Whether the user said "Oui".
bool AskYesNo(HWND owner, const std::u16string& title, const std::u16string& text);

} // namespace win32
