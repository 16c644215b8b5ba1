/*
 * Words the digest errors: the file errors pass a French lead to FileMessage, which adds the
 * quoted path and the system's text, and Error keeps the result as UTF-16 beside the UTF-8 that
 * what() returns.
 */
#include "digest/digest_error.hpp"

#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"

namespace digest {

namespace {

std::u16string FileMessage(std::u16string_view lead, const std::u16string& path, int errorNumber) {
    return std::u16string(lead) + u" \"" + AbsolutePathText(path) + u"\". " +
           SystemErrorText(errorNumber);
}

} // namespace

// The base is built before message_, so the text is converted while still whole and only then
// moved from.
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
    std::u16string text = NativeErrorText(errorNumber);
    // Blanks and stops go in any order: "Denied. \r\n" becomes "Denied".
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
        text.pop_back();
    return text;
}

} // namespace digest
