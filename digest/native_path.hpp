#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace digest {

// The path as the system's file-name bytes: UTF-8, each lone surrogate U+DC80-U+DCFF back to
// the byte it stands for (see PathText). Nothing when it names no possible file: a U+0000
// inside it, or another lone surrogate, which has no byte form. Converting those anyway would
// cut the name short or alter it, and so reach another file.
std::optional<std::string> NativePath(const std::u16string& path);

// The text of a file name given as the system's bytes, without loss: valid UTF-8 is decoded,
// and each other byte b becomes U+DC00 + b, so that NativePath gives the same bytes back.
std::u16string PathText(std::string_view nativeBytes);

// The path made absolute against the current directory, with "." and ".." folded as text:
// links are not resolved, exactly as the system would complete the name.
std::u16string AbsolutePathText(const std::u16string& path);

} // namespace digest
