#include "digest/digest_error.hpp"

#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <cstring>

namespace digest {

namespace {

std::u16string FileMessage(std::u16string_view lead, const std::u16string& path, int errorNumber) {
    return std::u16string(lead) + u" \"" + AbsolutePathText(path) + u"\". " +
           SystemErrorText(errorNumber);
}

// strerror_r comes in two kinds: the GNU one returns the text, the POSIX one fills the buffer.
[[maybe_unused]] const char* ErrorTextOf(const char* returned, const char*) {
    return returned;
}
[[maybe_unused]] const char* ErrorTextOf(int, const char* buffer) {
    return buffer;
}

} // namespace

Error::Error(std::u16string message)
    : std::runtime_error(MessageUtf8(message)), message_(std::move(message)) {}

FileError::FileError(std::u16string_view lead, const std::u16string& path, int errorNumber)
    : Error(FileMessage(lead, path, errorNumber)), errorNumber_(errorNumber) {}

FileOpenError::FileOpenError(const std::u16string& path, int errorNumber)
    : FileError(u"Impossible d'ouvrir le fichier", path, errorNumber) {}

FileReadError::FileReadError(const std::u16string& path, int errorNumber)
    : FileError(u"Impossible de lire le fichier", path, errorNumber) {}

Cancelled::Cancelled() : Error(u"Lecture annulée") {}

std::u16string SystemErrorText(int errorNumber) {
    // The text follows the locale's messages and is written in its character set, as the rest
    // of the desktop's texts are; strerror_r because a digest may fail on any thread.
    char buffer[256] = {};
    std::u16string text =
        LocaleText(ErrorTextOf(strerror_r(errorNumber, buffer, sizeof buffer), buffer));
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
        text.pop_back();
    return text;
}

} // namespace digest
