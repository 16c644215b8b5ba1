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

// Handlers nest: a field's text assigned in a handler runs that field's change handler before
// the assignment returns. An error ends the handler that raised it and every handler it runs
// inside, and only the outermost shows the box. No exception may unwind through Qt, so a nested
// handler holds its error, and the handler around it raises it again once the Qt call returns.
class HandlerScope {
  public:
    HandlerScope() noexcept;
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

    // An error is on its way out: the handler does not run at all.
    bool Abandoned() const noexcept;
    // Nested: holds the error for the handler around it. Outermost: shows it.
    void Fail(std::exception_ptr error) noexcept;

  private:
    bool outermost_;
};

// Raises again an error held by a handler that ran nested in the Qt call just made.
void RaiseNested();

// Handlers run by an event loop of its own (a modal dialog's, or one turned by hand) are
// separate events: each stands alone, as those of the main loop do.
class SeparateLoop {
  public:
    SeparateLoop() noexcept;
    ~SeparateLoop();
    SeparateLoop(const SeparateLoop&) = delete;
    SeparateLoop& operator=(const SeparateLoop&) = delete;

  private:
    int depth_;
    std::exception_ptr held_;
};

} // namespace error_reporter

// Runs a handler and hands any error to the reporter: no exception may unwind through Qt.
template <typename Handler> void Guarded(Handler&& handler) noexcept {
    error_reporter::HandlerScope scope;
    if (scope.Abandoned())
        return;
    try {
        handler();
        error_reporter::RaiseNested(); // from a nested handler the handler did not look after
    } catch (...) {
        scope.Fail(std::current_exception());
    }
}
