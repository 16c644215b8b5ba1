#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;
struct _XDisplay;

// Questions to the program that owns an X selection (the clipboard, or the text a middle click
// pastes), asked on a connection of this program's own so that one time limit ends them all:
// the toolkit waits 5 s for each unanswered question and nothing can cut its wait short.
// Answers that come after the limit go to a window that no longer exists.
namespace edition::x11 {

using Clock = std::chrono::steady_clock;

// The name of the display an Xlib connection was opened on (nullptr for none).
const char* DisplayName(_XDisplay* display);
// Whether that client (a connection to the same display) created the window.
bool CreatedBy(uint32_t window, xcb_connection_t* client);

class SelectionQuestions {
  public:
    // On the display `display` names (nullptr: the one DISPLAY names); no question goes on
    // past `deadline`.
    SelectionQuestions(const char* display, Clock::time_point deadline);
    ~SelectionQuestions();
    SelectionQuestions(const SelectionQuestions&) = delete;
    SelectionQuestions& operator=(const SelectionQuestions&) = delete;

    bool Connected() const { return window_ != 0; }
    // The window that owns the selection ("CLIPBOARD", "PRIMARY"), 0 when none does.
    uint32_t Owner(const std::string& selection);
    // The names of the formats the owner offers; none when it refused or did not answer in time.
    std::optional<std::vector<std::string>> Formats(const std::string& selection);
    // The content in one of those formats; none when the owner refused, or did not deliver all
    // of it in time.
    std::optional<std::string> Content(const std::string& selection, const std::string& format);

  private:
    uint32_t Atom(const std::string& name);
    // Asks the owner to put the selection in that format on our window; the format it was put
    // in, none when refused or not answered in time.
    std::optional<uint32_t> Convert(const std::string& selection, const std::string& format);
    std::optional<std::string> TakeProperty(uint32_t* type);
    std::optional<std::string> TakePieces();
    template <typename Wanted> void* WaitFor(Wanted wanted);

    xcb_connection_t* connection_ = nullptr;
    uint32_t window_ = 0;
    Clock::time_point deadline_;
    std::map<std::string, uint32_t> atoms_;
};

} // namespace edition::x11
