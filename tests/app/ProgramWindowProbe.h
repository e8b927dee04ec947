// What a test sees of a program's windows on the X server, and how it talks
// to them as a window manager would: the program's main window (a normal,
// mapped top-level window of its process), a _NET_WM_PING round trip that
// shows its event loop is running, and WM_DELETE_WINDOW to close it.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>

namespace kestova::test {

class ProgramWindowProbe
{
public:
    // Connects to the display in DISPLAY.
    ProgramWindowProbe();
    ~ProgramWindowProbe();
    ProgramWindowProbe(const ProgramWindowProbe &) = delete;
    ProgramWindowProbe &operator=(const ProgramWindowProbe &) = delete;

    bool connected() const { return m_connection != nullptr; }

    // The mapped top-level window of that process whose type is "normal",
    // not a splash screen, and whose title is `title`.
    std::optional<xcb_window_t> mainWindow(long pid, const std::string &title);

    // Sends a ping and waits for the answer; the round-trip time, or nothing
    // when none came within the timeout.
    std::optional<std::chrono::milliseconds> ping(xcb_window_t window, std::chrono::milliseconds timeout);

    // Asks the window to close, as a window manager's close button does.
    void requestClose(xcb_window_t window);

private:
    xcb_atom_t atom(const char *name);
    std::optional<std::uint32_t> cardinal(xcb_window_t window, xcb_atom_t property);
    bool hasAtom(xcb_window_t window, xcb_atom_t property, xcb_atom_t value);
    std::string utf8Property(xcb_window_t window, xcb_atom_t property);
    void sendProtocolMessage(xcb_window_t window, xcb_atom_t protocol, std::uint32_t time);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::uint32_t m_pingCount = 0;
};

} // namespace kestova::test
