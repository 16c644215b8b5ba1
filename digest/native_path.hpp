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

// The path made absolute: a relative one gets the current folder put before it, and nothing
// else changes. "." and ".." stay, since "link/.." is the link target's parent for the system:
// folding them as text would name another file than the one that is opened.
std::u16string AbsolutePathText(const std::u16string& path);

// The relative name put after the folder, as the system reads it from there; an absolute name
// stays as it is. Only a leading "./" is dropped, which names the folder itself.
std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name);

} // namespace digest
