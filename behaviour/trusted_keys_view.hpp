#pragma once

#include "behaviour/error_box.hpp"
#include "behaviour/question_box.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace behaviour {

// What the trusted keys' window asks of the front-end that draws it. Called on the window's
// thread, except Post, which any thread may call.
class TrustedKeysView : public ErrorBox, public QuestionBox {
  public:
    // Runs the task later on the window's thread; never once the window is gone.
    virtual void Post(std::function<void()> task) = 0;
    // The kept keys, one row each (LV_Keys), the caption above them, and the row selected, if
    // any.
    virtual void ShowKeys(const std::u16string& caption, const std::vector<std::u16string>& rows,
                          std::optional<std::size_t> selected) = 0;
    // The row the user selected, if any.
    virtual std::optional<std::size_t> SelectedRow() const = 0;
    virtual void SetRemoveEnabled(bool enabled) = 0;
    // The line on the system's keyrings; empty: none is shown.
    virtual void ShowSystemKeyrings(const std::u16string& text) = 0;
    // Starts the import of a key file chosen in the dialog, over this window (KeyImport).
    virtual void ImportKey() = 0;
    virtual void Close() = 0;
};

} // namespace behaviour
