// Owns an X selection as another program would, with the behaviours a paste has to survive.
// Usage: selection_owner clipboard|primary MODE TEXT|@FILE
//   answers          serves the text as UTF-8 (in pieces, the incremental way, when it is large)
//   silent           owns the selection and never answers anything, as a hung program
//   formats-only     announces text and never delivers it
//   late-formats:MS  announces text after MS milliseconds, then answers nothing more
// Prints "ready" once it owns the selection, and runs until it is killed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Larger texts go in pieces of this size: the server limits one request's size.
constexpr std::size_t kPiece = 64 * 1024;

xcb_connection_t* connection;

xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

struct Atoms {
    xcb_atom_t targets = Atom("TARGETS");
    xcb_atom_t utf8 = Atom("UTF8_STRING");
    xcb_atom_t plainUtf8 = Atom("text/plain;charset=utf-8");
    xcb_atom_t incr = Atom("INCR");
};

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

// A text being sent in pieces: the next one goes when the requestor has taken the last.
struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    std::size_t sent;
};

class Owner {
  public:
    Owner(std::string text, const Atoms& atoms) : text_(std::move(text)), atoms_(atoms) {}

    void Answer(const xcb_selection_request_event_t& request) {
        const xcb_atom_t property =
            request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == atoms_.targets) {
            const xcb_atom_t offered[] = {atoms_.targets, atoms_.utf8, atoms_.plainUtf8};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, 3, offered);
        } else if (request.target == atoms_.utf8 || request.target == atoms_.plainUtf8) {
            if (text_.size() > kPiece) {
                const uint32_t size = uint32_t(text_.size());
                const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK,
                                             &watch);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                    atoms_.incr, 32, 1, &size);
                transfers_.push_back({request.requestor, property, request.target, 0});
            } else {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                    request.target, 8, uint32_t(text_.size()), text_.data());
            }
        } else {
            Notify(request, XCB_ATOM_NONE);
            return;
        }
        Notify(request, property);
    }

    // The requestor deleted the last piece: the next, or an empty one to end.
    void Taken(const xcb_property_notify_event_t& event) {
        if (event.state != XCB_PROPERTY_DELETE)
            return;
        for (auto transfer = transfers_.begin(); transfer != transfers_.end(); ++transfer) {
            if (transfer->requestor != event.window || transfer->property != event.atom)
                continue;
            const std::size_t size = std::min(kPiece, text_.size() - transfer->sent);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, transfer->requestor,
                                transfer->property, transfer->type, 8, uint32_t(size),
                                text_.data() + transfer->sent);
            xcb_flush(connection);
            if (size == 0)
                transfers_.erase(transfer);
            else
                transfer->sent += size;
            return;
        }
    }

  private:
    std::string text_;
    const Atoms& atoms_;
    std::vector<Transfer> transfers_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: selection_owner clipboard|primary MODE TEXT\n", stderr);
        return 2;
    }
    const std::string mode = argv[2];
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("selection_owner: no X display\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const Atoms atoms;
    const xcb_atom_t selection =
        std::string(argv[1]) == "primary" ? xcb_atom_t(XCB_ATOM_PRIMARY) : Atom("CLIPBOARD");
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    if (!owns) {
        std::fputs("selection_owner: the selection could not be owned\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    if (mode == "silent")
        for (;;)
            pause();
    int lateBy = -1; // milliseconds before the formats go out, once
    if (mode.rfind("late-formats:", 0) == 0)
        lateBy = std::atoi(mode.c_str() + 13);
    const bool delivers = mode == "answers";
    bool answeredLate = false;
    std::string text = argv[3];
    if (text.rfind('@', 0) == 0) { // too large for an argument
        std::ifstream file(text.substr(1), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), {});
    }
    Owner serving(text, atoms);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (delivers) {
                serving.Answer(request);
            } else if (request.target == atoms.targets && !answeredLate) {
                if (lateBy >= 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(lateBy));
                    answeredLate = true;
                }
                serving.Answer(request);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            serving.Taken(*reinterpret_cast<xcb_property_notify_event_t*>(event));
        }
        std::free(event);
    }
    return 0;
}
