#include "digest/digest_error.hpp"

#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <cstring>

namespace digest {

namespace {

std::string ToUtf8ForWhat(const std::u16string& text) {
    return Utf16ToUtf8(text).value_or("(message with unpaired surrogates)");
}

std::u16string FileOpenMessage(const std::u16string& path, int errorNumber) {
    return u"Impossible d'ouvrir le fichier \"" + AbsolutePathText(path) + u"\". " +
           SystemErrorText(errorNumber);
}

} // namespace

Error::Error(std::u16string message)
    : std::runtime_error(ToUtf8ForWhat(message)), message_(std::move(message)) {}

FileOpenError::FileOpenError(const std::u16string& path, int errorNumber)
    : Error(FileOpenMessage(path, errorNumber)), errorNumber_(errorNumber) {}

Cancelled::Cancelled() : Error(u"Lecture annulée") {}

std::u16string SystemErrorText(int errorNumber) {
    // strerror follows the process's locale (LC_MESSAGES), as the rest of the desktop does.
    std::u16string text = Utf8ToUtf16(std::strerror(errorNumber));
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
        text.pop_back();
    return text;
}

} // namespace digest
