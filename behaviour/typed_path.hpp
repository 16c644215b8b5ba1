#pragma once

#include <string>
#include <string_view>

namespace behaviour {

// The path that a file field's text names, as people paste it: between double quotes (what
// Windows' "copy as path" gives), or as a file:// address (what file managers put on the
// clipboard: percent-escapes undone, an empty host or "localhost" naming this machine, on
// Windows "file:///C:/…" a drive and "file://server/share/…" a share). Blanks and line ends
// around those forms are dropped. Any other text is the path as it stands, untouched.
std::u16string TypedPath(std::u16string_view text);

} // namespace behaviour
