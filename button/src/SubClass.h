// clsSubClass: a hook on widgets that shows every event they receive as a
// window message (code, wParam, lParam) before the widget sees it. The
// handler of NewMessage may rewrite the message, which the widget then
// receives in its rewritten form, or cancel it.
//
// Stand-ins for the platform's window procedure replacement: a per-widget
// event filter, and the two window properties "SSC_OLDPROC" and
// "SSC_OBJADDR" as dynamic properties of the hooked widget.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QEvent;
class QWidget;

namespace quorvel {

// Message codes the hook produces and understands.
namespace Msg {
constexpr quint32 Timer = 0x0113;
constexpr quint32 MouseMove = 0x0200;
constexpr quint32 LButtonDown = 0x0201;
constexpr quint32 LButtonUp = 0x0202;
constexpr quint32 LButtonDblClk = 0x0203;
constexpr quint32 RButtonDown = 0x0204;
constexpr quint32 RButtonUp = 0x0205;
constexpr quint32 RButtonDblClk = 0x0206;
constexpr quint32 MButtonDown = 0x0207;
constexpr quint32 MButtonUp = 0x0208;
constexpr quint32 MButtonDblClk = 0x0209;
constexpr quint32 MouseLeave = 0x02A3;
// Any other Qt event reaches the handler as QtEventBase + its QEvent::Type.
constexpr quint32 QtEventBase = 0x8000;
} // namespace Msg

// Key-state bits of a mouse message's wParam.
namespace MouseKey {
constexpr quintptr Left = 0x0001;
constexpr quintptr Right = 0x0002;
constexpr quintptr Shift = 0x0004;
constexpr quintptr Control = 0x0008;
constexpr quintptr Middle = 0x0010;
} // namespace MouseKey

struct WindowMessage
{
    quint32 uMsg = 0;
    quintptr wParam = 0; // timer: the timer id; mouse: key-state bits
    qintptr lParam = 0;  // mouse: x in the low 16 bits, y in the high 16 bits (signed)
};

constexpr qintptr makePointParam(int x, int y)
{
    return qintptr((quint32(quint16(qint16(x)))) | (quint32(quint16(qint16(y))) << 16));
}
constexpr int pointParamX(qintptr lParam) { return qint16(quint16(quint32(lParam) & 0xFFFF)); }
constexpr int pointParamY(qintptr lParam) { return qint16(quint16(quint32(lParam) >> 16)); }

class clsSubClass : public QObject
{
    Q_OBJECT
public:
    explicit clsSubClass(QObject *parent = nullptr);
    // Unhooks every window still in the list, last entry first.
    ~clsSubClass() override;

    // Hooks (true) or unhooks (false) one widget. Both fail on a widget that
    // has ended, which is then dropped from the list without being touched;
    // hooking fails on a widget already hooked, by this or another object.
    bool SubClassHwnd(QWidget *hWnd, bool bSubClass);
    // The same for a widget the caller knows to be alive (a control's own
    // window): it is not looked for among all the application's widgets, a
    // search as long as their number, which made a window of a thousand
    // buttons quadratic to build.
    bool SubClassLiveHwnd(QWidget &hWnd, bool bSubClass);

    // Asks for one MouseLeave message when the pointer next leaves the
    // hooked widget (the platform's leave tracking).
    bool trackMouseLeave(QWidget *hWnd);

    // The hooked-window list: entry 0 is never used, entries <= 0 are free,
    // a freed entry holds -1.
    std::vector<qintptr> hookedList() const;
    static qintptr handleOf(const QWidget *w) { return qintptr(w); }

    // Window-property names that mark a hooked widget.
    static constexpr const char *kOldProcProperty = "SSC_OLDPROC";
    static constexpr const char *kObjAddrProperty = "SSC_OBJADDR";

Q_SIGNALS:
    // Raised for every event of a hooked widget before the widget sees it.
    // The handler may change message and set Cancel; it is called directly,
    // never queued.
    void NewMessage(QWidget *hWnd, quorvel::WindowMessage &message, bool &Cancel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The message's way on to the widget: false lets Qt deliver the event
    // itself, true means it was consumed here.
    bool HandleMessage(QWidget *hWnd, QEvent *event);

    // Whether hWnd is a live widget, found without dereferencing it.
    bool isWindow(const QWidget *hWnd) const;
    // SubClassHwnd's work once hWnd is known to be alive.
    bool subClassLive(QWidget *hWnd, bool bSubClass);
    void AddHwnd(qintptr h, QWidget *w);
    void RemoveHwnd(qintptr h);
    int FindHwnd(qintptr h) const;
    int FindFreeSlot() const;

    // A window property of a hooked widget as last set: kept here from the
    // widget's property-change events (which pass the hook like any other),
    // because every event asks for it and a look-up by name is slow.
    quintptr hookProperty(QWidget *hWnd, const char *name) const;
    void noteHookProperty(QWidget *hWnd, const QByteArray &name);

    // An entry of the hooked-window list: its handle, the widget behind it
    // through a guarded pointer that turns null when the widget ends, and
    // its two window properties.
    struct HookedWindow
    {
        qintptr handle = 0;
        QPointer<QWidget> widget;
        quintptr oldProc = 0;
        quintptr objAddr = 0;
    };
    std::vector<HookedWindow> m_hooked{HookedWindow{}};
    std::vector<QPointer<QWidget>> m_leaveRequests;
    QEvent *m_forwarding = nullptr; // a rewritten event on its way to the widget
};

} // namespace quorvel
