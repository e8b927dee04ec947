// The pointer as the X server moves and presses it (the XTEST extension,
// loaded at run time): the event goes to whichever X window is under it, as
// a user's click does, not to a window picked by the test.
#pragma once

#include <QGuiApplication>
#include <QPoint>

#include <dlfcn.h>

namespace kestova::test {

class RealPointer
{
public:
    RealPointer()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        m_display = x11 ? x11->display() : nullptr;
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (m_xtst && m_x11) {
            m_motion = reinterpret_cast<Motion>(dlsym(m_xtst, "XTestFakeMotionEvent"));
            m_button = reinterpret_cast<Button>(dlsym(m_xtst, "XTestFakeButtonEvent"));
            m_flush = reinterpret_cast<Flush>(dlsym(m_x11, "XFlush"));
        }
    }
    // The libraries stay loaded: XTEST leaves a hook in the display, which
    // Qt closes at the very end.
    ~RealPointer() = default;
    RealPointer(const RealPointer &) = delete;
    RealPointer &operator=(const RealPointer &) = delete;

    bool available() const { return m_display && m_motion && m_button && m_flush; }

    // Moves the pointer to a point of the screen.
    void move(QPoint global)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        m_flush(m_display);
    }

    // Presses and releases a button (1 left, 3 right) at a point of the
    // screen, clicks times.
    void click(QPoint global, int button, int clicks = 1)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        for (int i = 0; i < clicks; ++i) {
            m_button(m_display, unsigned(button), 1, 0);
            m_button(m_display, unsigned(button), 0, 0);
        }
        m_flush(m_display);
    }

private:
    using Motion = int (*)(Display *, int, int, int, unsigned long);
    using Button = int (*)(Display *, unsigned, int, unsigned long);
    using Flush = int (*)(Display *);

    Display *m_display = nullptr;
    void *m_xtst = nullptr;
    void *m_x11 = nullptr;
    Motion m_motion = nullptr;
    Button m_button = nullptr;
    Flush m_flush = nullptr;
};

} // namespace kestova::test
