/*
 * Turns an exception or a message into the title and text of the error box, and has the box show
 * them. ReportError extracts the message and goes through ReportMessage; both swallow what fails
 * on the way, since an exception leaving a noexcept function would end the program.
 */
#include "behaviour/error_texts.hpp"

#include "behaviour/error_box.hpp"

#include "digest/digest_error.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"

namespace behaviour {

std::u16string ApplicationTitle(const std::u16string& programPath) {
    // Without a separator, npos + 1 wraps to 0 and the whole path is kept. "/opt/MYAPP.x.bin"
    // gives "MYAPP", then "Myapp".
    std::u16string name = programPath.substr(programPath.find_last_of(u"/\\") + 1);
    name = name.substr(0, name.find(u'.'));
    if (name.empty())
        return name;
    return name.substr(0, 1) + digest::LowerAscii(name.substr(1));
}

std::u16string BoxText(const std::u16string& message) {
    // Letters and digits come after "." and get a full stop; "!" and ")" come before it and do
    // not.
    if (!message.empty() && message.back() > u'.')
        return message + u'.';
    return message;
}

std::u16string MessageOf(const std::exception& error) {
    if (const auto* digestError = dynamic_cast<const digest::Error*>(&error))
        return digestError->message();
    return digest::Utf8ToUtf16(error.what());
}

void ReportError(ErrorBox& box, const std::exception& error) noexcept {
    try {
        ReportMessage(box, MessageOf(error));
    } catch (...) {
        // Nothing more can be shown.
    }
}

void ReportMessage(ErrorBox& box, const std::u16string& message) noexcept {
    try {
        box.ShowError(ApplicationTitle(box.ProgramPath()), BoxText(message));
    } catch (...) {
        // Nothing more can be shown.
    }
}

} // namespace behaviour
