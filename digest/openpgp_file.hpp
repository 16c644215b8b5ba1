#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace digest::openpgp {

// The whole of a small file: a key, a keyring, a signature or a list. Nothing when the file does
// not exist; raises FileOpenError or FileReadError on other failures, Malformed when the file
// is larger than limit.
std::optional<std::string> ReadSmallFile(const std::u16string& path, std::size_t limit);

} // namespace digest::openpgp
