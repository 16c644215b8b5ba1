/*
 * Asks the owner of an X selection for its formats and its content over a separate connection, so
 * that waiting for that owner can end at a deadline. Formats and Content both go through Convert,
 * which has the owner write its answer into a property of our unmapped window; TakeProperty reads
 * and deletes it, and TakePieces goes on when the answer comes in parts. The answers share that
 * one property, so one question must be finished before the next is asked.
 */
#include "edition/x11_selection.hpp"

#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace edition::x11 {

namespace {

// xcb allocates replies and events with malloc, so they must go back through free, not delete.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// Where the owner puts what it is asked for: a property of our own window.
constexpr const char* kProperty = "EMPREINTE_SELECTION";

} // namespace

SelectionQuestions::SelectionQuestions(const char* display, Clock::time_point deadline)
    : deadline_(deadline) {
    int screenNumber = 0;
    // xcb_connect gives an object even when it fails, so the error has to be asked for, and the
    // destructor can disconnect either way.
    connection_ = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // A display named ":0.1" gives screenNumber 1: one step leads to the second screen's root.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    const xcb_window_t window = xcb_generate_id(connection_);
    // Property changes: a large content comes in pieces, each announced by one.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    window_ = window;
}

SelectionQuestions::~SelectionQuestions() {
    xcb_disconnect(connection_); // the server destroys the window with the connection
}

uint32_t SelectionQuestions::Atom(const std::string& name) {
    if (const auto known = atoms_.find(name); known != atoms_.end())
        return known->second;
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.data()), nullptr));
    const uint32_t atom = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
    // Only a real atom is remembered; after a failed reply the next call asks again.
    if (atom != XCB_ATOM_NONE)
        atoms_[name] = atom;
    return atom;
}

const char* DisplayName(_XDisplay* display) {
    return display ? XDisplayString(display) : nullptr;
}

// The server gives each client a range of ids: with base 0x04600000 and mask 0x001fffff, window
// 0x04600007 without its low bits equals the base, so it is the client's own.
bool CreatedBy(uint32_t window, xcb_connection_t* client) {
    const xcb_setup_t* setup = xcb_get_setup(client);
    return window != 0 && (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

uint32_t SelectionQuestions::Owner(const std::string& selection) {
    if (!Connected())
        return 0;
    Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, Atom(selection)), nullptr));
    return reply ? reply->owner : 0;
}

// The next event that `wanted` accepts, the others dropped; none once the deadline has passed
// or the connection is lost.
template <typename Wanted> void* SelectionQuestions::WaitFor(Wanted wanted) {
    for (;;) {
        // The queue is emptied before sleeping: xcb may have read events from the socket while
        // fetching a reply, and poll would not report those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if (wanted(event))
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(connection_))
            return nullptr;
        // Rounded up, so 0.4 ms left still waits 1 ms instead of counting as passed.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0)
            return nullptr;
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&socket, 1, int(left));
    }
}

std::optional<uint32_t> SelectionQuestions::Convert(const std::string& selection,
                                                    const std::string& format) {
    if (!Connected() || Clock::now() >= deadline_)
        return std::nullopt;
    const xcb_atom_t property = Atom(kProperty);
    // An old value goes first, so that it cannot be read as this answer.
    xcb_delete_property(connection_, window_, property);
    xcb_convert_selection(connection_, window_, Atom(selection), Atom(format), property,
                          XCB_CURRENT_TIME);
    // Requests may sit in xcb's buffer until flushed, and the owner cannot answer one that was not
    // sent.
    xcb_flush(connection_);
    Owned<xcb_selection_notify_event_t> answer(
        static_cast<xcb_selection_notify_event_t*>(WaitFor([this](xcb_generic_event_t* event) {
            // The top bit marks an event sent by another client, as the owner's answer is: 0x9f &
            // 0x7f is 31, XCB_SELECTION_NOTIFY.
            return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == window_;
        })));
    if (!answer || answer->property == XCB_ATOM_NONE)
        return std::nullopt;
    return answer->property;
}

// The property's whole value, deleted once read (which tells an owner sending pieces to send
// the next one).
std::optional<std::string> SelectionQuestions::TakeProperty(uint32_t* type) {
    // The length counts 4-byte units, so UINT32_MAX / 4 asks for nearly 4 GiB, meant to bring the
    // whole value in one reply.
    Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 1, window_, Atom(kProperty),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                               nullptr));
    // Leftover bytes mean a value cut short, which is given up rather than returned in part.
    if (!reply || reply->bytes_after > 0)
        return std::nullopt;
    *type = reply->type;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, std::size_t(xcb_get_property_value_length(reply.get())));
}

// A content too large for one request comes in pieces: each is a new value of the property,
// and an empty one ends it.
std::optional<std::string> SelectionQuestions::TakePieces() {
    const xcb_atom_t property = Atom(kProperty);
    std::string whole;
    for (;;) {
        Owned<xcb_generic_event_t> piece(
            static_cast<xcb_generic_event_t*>(WaitFor([&](xcb_generic_event_t* event) {
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // Our own deletion of each piece also raises this event, with another state;
                // taking it for a piece could read an empty property and end the text too early.
                return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                       change->window == window_ && change->atom == property &&
                       change->state == XCB_PROPERTY_NEW_VALUE;
            })));
        // One deadline covers the pieces together; when it passes, what has arrived is dropped,
        // not returned as if complete.
        if (!piece)
            return std::nullopt;
        uint32_t type = XCB_ATOM_NONE;
        const std::optional<std::string> bytes = TakeProperty(&type);
        if (!bytes)
            return std::nullopt;
        if (bytes->empty())
            return whole;
        whole += *bytes;
    }
}

std::optional<std::vector<std::string>> SelectionQuestions::Formats(const std::string& selection) {
    if (!Convert(selection, "TARGETS"))
        return std::nullopt;
    uint32_t type = XCB_ATOM_NONE;
    const std::optional<std::string> list = TakeProperty(&type);
    if (!list || type != XCB_ATOM_ATOM)
        return std::nullopt;
    // Every name asked for at once: one wait on the server, not one per format.
    std::vector<xcb_get_atom_name_cookie_t> asked;
    // A list of 12 bytes gives atoms at 0, 4 and 8; a tail shorter than an atom is left out.
    for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= list->size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t format;
        std::memcpy(&format, list->data() + at, sizeof format);
        asked.push_back(xcb_get_atom_name(connection_, format));
    }
    std::vector<std::string> names;
    for (const xcb_get_atom_name_cookie_t cookie : asked) {
        Owned<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(connection_, cookie, nullptr));
        if (name)
            names.emplace_back(xcb_get_atom_name_name(name.get()),
                               std::size_t(xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

std::optional<std::string> SelectionQuestions::Content(const std::string& selection,
                                                       const std::string& format) {
    if (!Convert(selection, format))
        return std::nullopt;
    uint32_t type = XCB_ATOM_NONE;
    std::optional<std::string> content = TakeProperty(&type);
    // Type INCR marks an announcement, not text; TakeProperty has just deleted it, which tells the
    // owner to begin.
    if (content && type == Atom("INCR"))
        return TakePieces();
    return content;
}

} // namespace edition::x11
