#pragma once

#include <QString>
#include <exception>
#include <functional>

// Where an error becomes what the user sees: a modal box with the error icon and one OK button,
// titled with the application title. The program goes on. The texts are the behaviour's own
// (behaviour/error_texts.hpp).
namespace error_reporter {

// The executable's file name without its folder, cut at its first ".", every character after
// the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The message with a full stop added when its last character comes after "." in code order.
QString BoxText(const QString& message);

// Shows the error's message; the active window owns the box.
void Report(const std::exception& error);
// Shows the box with texts ready to be shown.
void Show(const QString& title, const QString& text);

// Where reports go instead of a box (tests read what the box would show); empty restores it.
using Sink = std::function<void(const QString& title, const QString& text)>;
void SetSink(Sink sink);

} // namespace error_reporter

// Runs what the toolkit side of a handler does (an edit command, a paste) and shows its error:
// no exception may unwind through Qt. The behaviour's entry points catch their own.
template <typename Handler> void Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        error_reporter::Report(error);
    } catch (...) {
        error_reporter::Report(std::runtime_error("Erreur inconnue"));
    }
}
