#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace behaviour {

// Where every window of the program shows an error: one modal box, error icon, one OK button,
// titled with the application title. Each front-end implements it once for all its windows.
class ErrorBox {
  public:
    virtual ~ErrorBox() = default;

    // Shows the box; the texts are ready to be shown.
    virtual void ShowError(const std::u16string& title, const std::u16string& text) = 0;
    // The program file's path, whose name makes the box's title.
    virtual std::u16string ProgramPath() const = 0;
};

// The box of an error: its title and text built here, for every window alike.
void ReportError(ErrorBox& box, const std::exception& error) noexcept;
// The same of a message of the windows' own.
void ReportMessage(ErrorBox& box, const std::u16string& message) noexcept;

// Runs what the user asked for; an error it raises is shown in the box and goes no further. The
// one catch-all of the program: every entry point of the windows runs in it.
template <typename Step> void Guard(ErrorBox& box, Step&& step) noexcept {
    try {
        step();
    } catch (const std::exception& error) {
        ReportError(box, error);
    } catch (...) {
        ReportError(box, std::runtime_error("Erreur inconnue"));
    }
}

} // namespace behaviour
