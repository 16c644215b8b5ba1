#pragma once

#include "behaviour/error_box.hpp"

#include <QString>
#include <functional>

// Where an error becomes what the user sees on this toolkit: a modal box with the error icon and
// one OK button. Its title and text are the behaviour's (behaviour::ReportError).
namespace error_reporter {

// The box of every window of the program; the active window owns it.
behaviour::ErrorBox& ApplicationBox();

// Shows the box with texts ready to be shown.
void Show(const QString& title, const QString& text);

// Where reports go instead of a box (tests read what the box would show); empty restores it.
using Sink = std::function<void(const QString& title, const QString& text)>;
void SetSink(Sink sink);

} // namespace error_reporter

// Runs what the toolkit side of a handler does (an edit command, a paste) in the behaviour's one
// guard: no exception may unwind through Qt.
template <typename Handler> void Guarded(Handler&& handler) noexcept {
    behaviour::Guard(error_reporter::ApplicationBox(), std::forward<Handler>(handler));
}
