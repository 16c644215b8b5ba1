#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digest {

#ifdef _WIN32
// The path as the system's wide file name: its UTF-16 text as it stands, or, for a full path of
// MAX_PATH characters or more, that full path behind "\\?\" so that the system takes it whole.
// Nothing when it holds a U+0000, which would cut the name short and so reach another file.
std::optional<std::wstring> WidePath(const std::u16string& path);
#else
// The path as the system's file-name bytes: UTF-8, each lone surrogate U+DC80-U+DCFF back to
// the byte it stands for (see PathText). Nothing when it names no possible file: a U+0000
// inside it, or another lone surrogate, which has no byte form. Converting those anyway would
// cut the name short or alter it, and so reach another file.
std::optional<std::string> NativePath(const std::u16string& path);
#endif

// The text of a file name given as the system's bytes, without loss: valid UTF-8 is decoded,
// and each other byte b becomes U+DC00 + b, so that NativePath gives the same bytes back.
std::u16string PathText(std::string_view nativeBytes);

// The path made absolute: here a relative one gets the current folder put before it, and nothing
// else changes. "." and ".." stay, since "link/.." is the link target's parent for the system:
// folding them as text would name another file than the one that is opened. (Windows folds
// them itself when it opens a name, so there the name is completed as GetFullPathNameW does.)
std::u16string AbsolutePathText(const std::u16string& path);

// The relative name put after the folder, as the system reads it from there; an absolute name
// stays as it is. Only a leading "./" is dropped, which names the folder itself.
std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name);

// Where a name found in a file (a checksum list's entry) leads: a relative name counts from
// the folder of that file, as a program run there would take it; an absolute one stands as it
// is. On Windows "\" and "/" both separate, and a name may start with a drive or a server.
// Made absolute, and folded no more than AbsolutePathText folds.
std::u16string PathNextTo(const std::u16string& file, const std::u16string& name);

// PathNextTo for many names found in the same file, the file's own path made absolute once: a
// checksum list names thousands.
class PathsNextTo {
  public:
    explicit PathsNextTo(const std::u16string& file);
    std::u16string operator()(const std::u16string& name) const;

  private:
    std::u16string base_; // here the file's folder, on Windows the file's full path
};

// Whether two absolute paths name the same file as text: equal bytes here, equal without case
// on Windows.
bool SamePathText(const std::u16string& a, const std::u16string& b);

// The program's arguments after its name, as texts that lose nothing of what was given: on
// Windows the wide command line, elsewhere each argument's bytes (see PathText).
std::vector<std::u16string> ArgumentTexts(int argc, const char* const* argv);

} // namespace digest
