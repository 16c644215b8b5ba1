/*
 * Maps a signed file's path to its signature's and back by trying the suffixes in list order, so a
 * .sign file wins over an .asc beside it.
 */
#include "digest/openpgp_signature_files.hpp"

#include "digest/file_exists.hpp"

namespace digest::openpgp {

const std::vector<std::u16string>& SignatureSuffixes() {
    static const std::vector<std::u16string> suffixes = {u".sign", u".gpg", u".sig", u".asc"};
    return suffixes;
}

std::optional<std::u16string> SignedFileOf(const std::u16string& signaturePath) {
    for (const std::u16string& suffix : SignatureSuffixes()) {
        // The <= leaves at least one character, so back() below is valid. Case counts: "a.SIG"
        // matches nothing.
        if (signaturePath.size() <= suffix.size() || !signaturePath.ends_with(suffix))
            continue;
        std::u16string data = signaturePath.substr(0, signaturePath.size() - suffix.size());
        const char16_t last = data.back();
        if (last == u'/' || last == u'\\')
            return std::nullopt; // ".sig" alone names no file
        return data;
    }
    return std::nullopt;
}

std::optional<std::u16string> SignatureBeside(const std::u16string& path) {
    for (const std::u16string& suffix : SignatureSuffixes())
        if (IsExistingFile(path + suffix))
            return path + suffix;
    return std::nullopt;
}

} // namespace digest::openpgp
