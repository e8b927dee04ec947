// A left click made as real X events, sent through the X server to a
// widget's window, so it takes the window system's own path (and waits where
// a local event loop holds user input back). Needs the xcb platform.
#pragma once

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>

namespace kestova::test {

// Sends a left press and release at a widget's centre as X events.
inline void sendXClick(QWidget *widget)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const QPoint local = widget->mapTo(widget->window(), widget->rect().center());
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    const auto window = xcb_window_t(widget->window()->winId());
    for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = 1; // the left button
        event.time = XCB_CURRENT_TIME;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        event.event = window;
        event.child = XCB_NONE;
        event.root_x = std::int16_t(global.x());
        event.root_y = std::int16_t(global.y());
        event.event_x = std::int16_t(local.x());
        event.event_y = std::int16_t(local.y());
        event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        event.same_screen = 1;
        xcb_send_event(connection, false, window,
                       type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
}


} // namespace kestova::test
