#pragma once

#include <optional>
#include <string>

namespace digest {

// The path in the platform's file-name encoding, or nothing when it names no possible file
// (a U+0000 inside it, or a text that has no such encoding). Converting it anyway would cut
// the name short or alter it, and so reach another file.
std::optional<std::string> NativePath(const std::u16string& path);

// The path made absolute against the current directory, with "." and ".." folded as text:
// links are not resolved, exactly as the system would complete the name.
std::u16string AbsolutePathText(const std::u16string& path);

} // namespace digest
