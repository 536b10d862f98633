#include "x11close.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Asks the server for the atom and waits for the reply, which is freed here; a failed lookup gives
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}
}

bool requestWindowClose(unsigned long windowId)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(windowId);
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // Waiting for the server's answer before hanging up: a server that sees
    // the hang-up together with the request drops the connection unread, and
    // the window never hears of the close.
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev)));
    const bool ok = !error && !xcb_connection_has_error(c);
    std::free(error);
    xcb_disconnect(c);
    return ok;
}
