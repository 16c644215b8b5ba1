#pragma once

#include <optional>
#include <string>
#include <vector>

// Where a detached signature and the file it signs are: beside each other, the signature named
// as the file with one of the usual suffixes. Nothing else is guessed.
namespace digest::openpgp {

// The suffixes of detached signatures: ".sign" (Debian), ".gpg" (Ubuntu, Mint), ".sig" (Arch,
// Tails), ".asc".
const std::vector<std::u16string>& SignatureSuffixes();

// The file a signature's path names: the path without its suffix. Nothing when the path has
// none of the suffixes, or nothing before it.
std::optional<std::u16string> SignedFileOf(const std::u16string& signaturePath);

// The first existing detached signature beside the file (path + suffix, in the order of
// SignatureSuffixes); nothing when there is none.
std::optional<std::u16string> SignatureBeside(const std::u16string& path);

} // namespace digest::openpgp
