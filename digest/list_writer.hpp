#pragma once

#include "digest/algorithm.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digest {

// How the lines of a new list are written.
enum class ListForm {
    Lines, // "HASH  name", as sha256sum writes them
    Tags,  // "SHA256 (name) = HASH", as sha256sum --tag writes them
};

// An algorithm a new list may be made with, its tag and the list's usual name.
struct CreatableAlgorithm {
    Algorithm algorithm;
    std::string_view tag;          // "SHA256", "BLAKE2b", as --tag writes it
    std::u16string_view listName;  // "SHA256SUMS", "B2SUMS"
};

// The algorithms a list may be made with, in the order they are offered; SHA-256 first.
const std::vector<CreatableAlgorithm>& CreatableAlgorithms();
// Its entry; nothing for an algorithm no list is made with.
std::optional<CreatableAlgorithm> CreatableOf(Algorithm algorithm);

// The list's usual name: "SHA256SUMS", "MD5SUMS"…
std::u16string DefaultListName(Algorithm algorithm);

// The name as the line writes it: unchanged, unless it holds "\", a line feed or a carriage
// return; then each of those is escaped ("\\", "\n", "\r") and the line starts with "\".
// Other bytes, UTF-8 or not, are written as they are.
struct EscapedName {
    std::string text;
    bool escaped = false; // the line starts with "\"
};
EscapedName EscapeListName(std::string_view nameBytes);

// One line of the list, with its line feed.
std::string ListLine(Algorithm algorithm, ListForm form, std::string_view nameBytes,
                     std::string_view hexDigest);

} // namespace digest
