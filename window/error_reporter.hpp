#pragma once

#include <QString>
#include <exception>
#include <functional>

// The one place where an error raised in a handler becomes what the user sees: a modal box
// with the error icon and one OK button, titled with the application title. The program goes on.
namespace error_reporter {

// The executable's file name without its folder, cut at its first ".", every character after
// the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The message with a full stop added when its last character comes after "." in code order.
QString BoxText(const QString& message);

// Shows the error; the active window owns the box.
void Report(const std::exception& error);

// Where reports go instead of a box (tests read what the box would show); empty restores it.
using Sink = std::function<void(const QString& title, const QString& text)>;
void SetSink(Sink sink);

} // namespace error_reporter

// Runs a handler and hands any error to the reporter: no exception may unwind through Qt.
template <typename Handler> void Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        error_reporter::Report(error);
    } catch (...) {
        error_reporter::Report(std::runtime_error("Erreur inconnue"));
    }
}
