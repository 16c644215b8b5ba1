#pragma once

#include <functional>
#include <string>

namespace behaviour {

// A question the user answers before something is changed that matters: a box over the window
// with its title, its text, "Oui" and "Non" (key_texts::kYes, kNo), "Non" being the default and
// Escape's answer.
class QuestionBox {
  public:
    virtual ~QuestionBox() = default;

    // Shows the box; the answer (true for "Oui") is given on the window's thread, at once or
    // later, and never once the window is gone. Texts are plain text.
    virtual void Ask(const std::u16string& title, const std::u16string& text,
                     std::function<void(bool yes)> answered) = 0;
};

} // namespace behaviour
