/*
 * Writes the lines of a checksum list in either form. One table of algorithms supplies the tags
 * and usual file names, and ListLine escapes the name first, because the result decides how the
 * line begins.
 */
#include "digest/list_writer.hpp"

namespace digest {

const std::vector<CreatableAlgorithm>& CreatableAlgorithms() {
    static const std::vector<CreatableAlgorithm> kCreatable = {
        {Algorithm::Sha256, "SHA256", u"SHA256SUMS"},
        {Algorithm::Sha512, "SHA512", u"SHA512SUMS"},
        {Algorithm::Sha1, "SHA1", u"SHA1SUMS"},
        {Algorithm::Md5, "MD5", u"MD5SUMS"},
        {Algorithm::Blake2b512, "BLAKE2b", u"B2SUMS"},
    };
    return kCreatable;
}

// The copy stays valid on its own, as its views point to string literals.
std::optional<CreatableAlgorithm> CreatableOf(Algorithm algorithm) {
    for (const CreatableAlgorithm& creatable : CreatableAlgorithms())
        if (creatable.algorithm == algorithm)
            return creatable;
    return std::nullopt;
}

std::u16string DefaultListName(Algorithm algorithm) {
    const auto creatable = CreatableOf(algorithm);
    return creatable ? std::u16string(creatable->listName) : std::u16string(u"CHECKSUMS");
}

// A name of a, line feed, b becomes the four characters a\nb with escaped set, so it cannot break
// the line in two. Backslashes are doubled so that a real one is not read as an escape.
EscapedName EscapeListName(std::string_view nameBytes) {
    EscapedName name;
    name.text.reserve(nameBytes.size());
    for (const char c : nameBytes) {
        switch (c) {
        case '\\':
            name.text += "\\\\";
            name.escaped = true;
            break;
        case '\n':
            name.text += "\\n";
            name.escaped = true;
            break;
        case '\r':
            name.text += "\\r";
            name.escaped = true;
            break;
        default:
            name.text += c;
        }
    }
    return name;
}

std::string ListLine(Algorithm algorithm, ListForm form, std::string_view nameBytes,
                     std::string_view hexDigest) {
    const EscapedName name = EscapeListName(nameBytes);
    std::string line;
    // The 16 spare bytes cover the longest case: a leading backslash, the seven letters of
    // BLAKE2b, " (", ") = " and the line feed make 15.
    line.reserve(name.text.size() + hexDigest.size() + 16);
    if (name.escaped)
        line += '\\';
    if (form == ListForm::Tags) {
        const auto creatable = CreatableOf(algorithm);
        line += creatable ? creatable->tag : std::string_view("?");
        line += " (";
        line += name.text;
        line += ") = ";
        line += hexDigest;
    } else {
        line += hexDigest;
        line += "  ";
        line += name.text;
    }
    line += '\n';
    return line;
}

} // namespace digest
