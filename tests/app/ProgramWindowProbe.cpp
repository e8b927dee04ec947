/*
 * Implements the probe over one XCB connection opened in the constructor; when that fails the
 * connection stays null, connected() reports false, and mainWindow, ping and requestClose return
 * nothing or do nothing. mainWindow walks the root window's children and filters each through the
 * private property readers (atom, cardinal, hasAtom, utf8Property). ping and requestClose both
 * send through sendProtocolMessage; ping then polls this same connection for the answer, which
 * reaches it because the constructor selected structure events on the root window. Every XCB reply
 * is held in a Reply pointer, so it is freed on each return path.
 */
#include "ProgramWindowProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace kestova::test {

namespace {

// XCB replies and events are allocated with malloc by the library, so the deleter is std::free
// rather than delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A null pointer gives an empty Reply; the error argument is passed as nullptr everywhere, so a
// failed request shows only as that empty reply, which each caller tests before use.
template <typename T>
Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

} // namespace

ProgramWindowProbe::ProgramWindowProbe()
{
    int screen = 0;
    // xcb_connect fills `screen` with the screen number taken from DISPLAY; the loop below
    // advances the roots iterator that many times to reach that screen's root.
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns a connection object even when it fails, so it is still disconnected
    // here; m_connection stays null.
    if (const int error = xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server: xcb error %d\n", error);
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    // A ping's answer goes to the root window, to whoever selects its
    // structure events (Qt's) or its substructure redirection (a window
    // manager's, which there is none of here).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Flushed at once so the event mask is in force before the first ping is sent.
    xcb_flush(m_connection);
}

ProgramWindowProbe::~ProgramWindowProbe()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Interns with only_if_exists set to 0, so the atom is created if the server lacks it; a failed
// reply gives XCB_ATOM_NONE.
xcb_atom_t ProgramWindowProbe::atom(const char *name)
{
    auto r = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asks for one 32-bit CARDINAL item; a missing property, another type or a value shorter than four
// bytes gives nothing, and an empty optional never compares equal to a pid.
std::optional<std::uint32_t> ProgramWindowProbe::cardinal(xcb_window_t window, xcb_atom_t property)
{
    auto r = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return std::nullopt;
    return *static_cast<std::uint32_t *>(xcb_get_property_value(r.get()));
}

// Reads at most 32 atoms, so only the first 32 entries of a longer list are searched; the byte
// length divided by 4 gives the atom count.
bool ProgramWindowProbe::hasAtom(xcb_window_t window, xcb_atom_t property, xcb_atom_t value)
{
    auto r = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!r || r->format != 32)
        return false;
    const auto *atoms = static_cast<xcb_atom_t *>(xcb_get_property_value(r.get()));
    const int count = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == value)
            return true;
    return false;
}

// Accepts any property type but only 8-bit data, up to 1024 32-bit units (4096 bytes); anything
// else gives an empty string, which matches only an empty title.
std::string ProgramWindowProbe::utf8Property(xcb_window_t window, xcb_atom_t property)
{
    auto r = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(r.get())),
                       std::size_t(xcb_get_property_value_length(r.get())));
}

std::optional<xcb_window_t> ProgramWindowProbe::mainWindow(long pid, const std::string &title)
{
    if (!m_connection)
        return std::nullopt;
    const xcb_atom_t wmPid = atom("_NET_WM_PID");
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    // A splash screen lists "normal" after "splash", for window managers
    // that know no splash.
    const xcb_atom_t splash = atom("_NET_WM_WINDOW_TYPE_SPLASH");
    const xcb_atom_t name = atom("_NET_WM_NAME");
    // Only direct children of the root are examined; the first one that passes every filter, in
    // the tree's order, is returned.
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t w = children[i];
        auto attributes = reply(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, w), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // The pid is cut to 32 bits to compare with the CARDINAL; a window listing both normal and
        // splash types is rejected by the last test.
        if (cardinal(w, wmPid) != std::uint32_t(pid) || !hasAtom(w, type, normal) || hasAtom(w, type, splash))
            continue;
        if (utf8Property(w, name) == title)
            return w;
    }
    return std::nullopt;
}

void ProgramWindowProbe::sendProtocolMessage(xcb_window_t window, xcb_atom_t protocol, std::uint32_t time)
{
    xcb_client_message_event_t event;
    // Zeroed first because xcb_send_event sends the whole 32-byte event, unused fields included.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = protocol;
    event.data.data32[1] = time;
    // The window goes in the third data word as _NET_WM_PING expects; the answer carries the same
    // data back.
    event.data.data32[2] = window;
    // Propagate is 0 and the mask empty, so the event goes to the client that created the window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

std::optional<std::chrono::milliseconds> ProgramWindowProbe::ping(xcb_window_t window,
                                                                  std::chrono::milliseconds timeout)
{
    if (!m_connection)
        return std::nullopt;
    const xcb_atom_t netWmPing = atom("_NET_WM_PING");
    // The ping's time stamp tells its answer from an older one.
    const std::uint32_t stamp = 1000 + ++m_pingCount;
    const auto start = std::chrono::steady_clock::now();
    sendProtocolMessage(window, netWmPing, stamp);
    // Polling never blocks: an empty round sleeps 5 ms, so the timeout is checked at least that
    // often.
    while (std::chrono::steady_clock::now() - start < timeout) {
        while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
            auto event = reply(raw);
            // The high bit marks events delivered through SendEvent, as the ping answer is, so it
            // is masked off before comparing; every other event is dropped and freed.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
            if (message->data.data32[0] == netWmPing && message->data.data32[1] == stamp)
                return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                             - start);
        }
        // A broken connection yields no more events, so waiting out the timeout would be useless.
        if (xcb_connection_has_error(m_connection))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

void ProgramWindowProbe::requestClose(xcb_window_t window)
{
    // XCB_CURRENT_TIME stands for the time stamp; with no connection nothing is sent.
    if (m_connection)
        sendProtocolMessage(window, atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
}

} // namespace kestova::test
