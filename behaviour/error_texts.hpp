#pragma once

#include <exception>
#include <string>

namespace behaviour {

// The title of the error box: the program file's name without its folder, cut at its first ".",
// every character after the first in lower case.
std::u16string ApplicationTitle(const std::u16string& programPath);

// The box's text: the message with a full stop added when its last character comes after "." in
// code order.
std::u16string BoxText(const std::u16string& message);

// The message an error carries: the digest core's own text, else what() read as UTF-8.
std::u16string MessageOf(const std::exception& error);

} // namespace behaviour
