/*
 * Turns each event of a hooked widget into a WindowMessage, raises NewMessage, and then lets Qt
 * deliver the event, swallows it, or sends a Qt event rebuilt from the rewritten message. Hooking
 * installs this object as the widget's event filter and sets two dynamic properties. m_hooked
 * lists the hooked widgets; slot 0 is never used, and a freed slot holds -1. Each entry caches the
 * two property values, and the widget's property-change events keep that cache current.
 * m_leaveRequests holds one-shot leave requests, and m_forwarding marks the rebuilt event so the
 * filter lets it pass.
 */
#include "SubClass.h"

#include "QuorvelLogging.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorvel {

namespace {

// The widget's previous handling is QWidget::event() itself; the property
// only records that the widget is hooked.
constexpr quintptr kPreviousProcedure = 1;

// Left button held with Shift gives 0x0001 | 0x0004 = 0x0005; other buttons and modifiers are
// dropped.
quintptr keyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    quintptr state = 0;
    if (buttons & Qt::LeftButton)
        state |= MouseKey::Left;
    if (buttons & Qt::RightButton)
        state |= MouseKey::Right;
    if (buttons & Qt::MiddleButton)
        state |= MouseKey::Middle;
    if (modifiers & Qt::ShiftModifier)
        state |= MouseKey::Shift;
    if (modifiers & Qt::ControlModifier)
        state |= MouseKey::Control;
    return state;
}

// The inverse for the button bits only: 0x0005 gives LeftButton, and modifiersOf supplies the
// Shift.
Qt::MouseButtons buttonsOf(quintptr keyState)
{
    Qt::MouseButtons buttons;
    if (keyState & MouseKey::Left)
        buttons |= Qt::LeftButton;
    if (keyState & MouseKey::Right)
        buttons |= Qt::RightButton;
    if (keyState & MouseKey::Middle)
        buttons |= Qt::MiddleButton;
    return buttons;
}

Qt::KeyboardModifiers modifiersOf(quintptr keyState)
{
    Qt::KeyboardModifiers modifiers;
    if (keyState & MouseKey::Shift)
        modifiers |= Qt::ShiftModifier;
    if (keyState & MouseKey::Control)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

// Message codes of one button: down, up, double click.
struct ButtonCodes
{
    quint32 down, up, dblClk;
};

// Only these three buttons have codes; any other button gives nothing, and its event goes out as a
// QtEventBase message.
std::optional<ButtonCodes> codesOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return ButtonCodes{Msg::LButtonDown, Msg::LButtonUp, Msg::LButtonDblClk};
    case Qt::RightButton: return ButtonCodes{Msg::RButtonDown, Msg::RButtonUp, Msg::RButtonDblClk};
    case Qt::MiddleButton: return ButtonCodes{Msg::MButtonDown, Msg::MButtonUp, Msg::MButtonDblClk};
    default: return std::nullopt;
    }
}

int pixel(double v)
{
    // nearbyint under the default rounding mode sends halves to even, so 10.5 becomes 10 and 11.5
    // becomes 12.
    return int(std::nearbyint(v));
}

WindowMessage otherEvent(const QEvent *event)
{
    // An event of type 12 becomes 0x800C, with both parameters zero.
    return {Msg::QtEventBase + quint32(event->type()), 0, 0};
}

// The message a Qt event stands for. Qt delivers the second press of a
// double click to a widget as a double-click event only, as the window
// system does.
WindowMessage messageOf(const QEvent *event, bool leaveRequested)
{
    switch (event->type()) {
    case QEvent::Timer:
        return {Msg::Timer, quintptr(static_cast<const QTimerEvent *>(event)->timerId()), 0};
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *me = static_cast<const QMouseEvent *>(event);
        // A position of (10.4, -3.6) gives x 10 and y -4, packed as 0x000A in the low half and
        // 0xFFFC in the high half.
        const qintptr lParam = makePointParam(pixel(me->position().x()), pixel(me->position().y()));
        const quintptr wParam = keyStateOf(me->buttons(), me->modifiers());
        if (event->type() == QEvent::MouseMove)
            return {Msg::MouseMove, wParam, lParam};
        const auto codes = codesOf(me->button());
        if (!codes)
            return otherEvent(event);
        switch (event->type()) {
        case QEvent::MouseButtonRelease: return {codes->up, wParam, lParam};
        case QEvent::MouseButtonDblClick: return {codes->dblClk, wParam, lParam};
        default: return {codes->down, wParam, lParam};
        }
    }
    case QEvent::Leave:
        // A Leave with no pending trackMouseLeave request reaches the handler as QtEventBase plus
        // the Leave type, not as MouseLeave.
        return leaveRequested ? WindowMessage{Msg::MouseLeave, 0, 0} : otherEvent(event);
    default:
        return otherEvent(event);
    }
}

std::unique_ptr<QMouseEvent> mouseEvent(QWidget *w, QEvent::Type type, Qt::MouseButton button,
                                        const WindowMessage &m)
{
    // Coordinates come back as signed 16-bit values, so a rebuilt event's position lies within
    // -32768 to 32767.
    const QPointF local(pointParamX(m.lParam), pointParamY(m.lParam));
    return std::make_unique<QMouseEvent>(type, local, w->mapToGlobal(local), button,
                                         buttonsOf(m.wParam), modifiersOf(m.wParam));
}

// The Qt event a rewritten message is delivered as; nothing for a message
// that has no Qt form (it is then dropped).
std::unique_ptr<QEvent> eventOf(QWidget *w, const WindowMessage &m)
{
    switch (m.uMsg) {
    case Msg::Timer: return std::make_unique<QTimerEvent>(int(m.wParam));
    case Msg::MouseMove: return mouseEvent(w, QEvent::MouseMove, Qt::NoButton, m);
    case Msg::LButtonDown: return mouseEvent(w, QEvent::MouseButtonPress, Qt::LeftButton, m);
    case Msg::RButtonDown: return mouseEvent(w, QEvent::MouseButtonPress, Qt::RightButton, m);
    case Msg::MButtonDown: return mouseEvent(w, QEvent::MouseButtonPress, Qt::MiddleButton, m);
    case Msg::LButtonUp: return mouseEvent(w, QEvent::MouseButtonRelease, Qt::LeftButton, m);
    case Msg::RButtonUp: return mouseEvent(w, QEvent::MouseButtonRelease, Qt::RightButton, m);
    case Msg::MButtonUp: return mouseEvent(w, QEvent::MouseButtonRelease, Qt::MiddleButton, m);
    case Msg::LButtonDblClk: return mouseEvent(w, QEvent::MouseButtonDblClick, Qt::LeftButton, m);
    case Msg::RButtonDblClk: return mouseEvent(w, QEvent::MouseButtonDblClick, Qt::RightButton, m);
    case Msg::MButtonDblClk: return mouseEvent(w, QEvent::MouseButtonDblClick, Qt::MiddleButton, m);
    case Msg::MouseLeave: return std::make_unique<QEvent>(QEvent::Leave);
    // A null result makes HandleMessage consume the event, so a message rewritten to a code
    // without a Qt form is dropped.
    default: return nullptr;
    }
}

bool sameMessage(const WindowMessage &a, const WindowMessage &b)
{
    return a.uMsg == b.uMsg && a.wParam == b.wParam && a.lParam == b.lParam;
}

// A window property: a dynamic property of the widget. Looked for among
// the dynamic properties first (a widget has few): QObject::property()
// searches every property the classes declare before them.
quintptr propertyValue(const QObject *o, const char *name)
{
    // A missing property reads as 0, the same value that marks a widget as not hooked.
    if (!o->dynamicPropertyNames().contains(QByteArrayView(name)))
        return 0;
    return o->property(name).value<quintptr>();
}

} // namespace

clsSubClass::clsSubClass(QObject *parent) : QObject(parent) {}

clsSubClass::~clsSubClass()
{
    // Walks down from the last entry to 1; the bound is checked again because unhooking pops the
    // last entry and so shrinks the list.
    for (std::size_t i = m_hooked.size(); i-- > 1;) {
        if (i >= m_hooked.size() || m_hooked[i].handle <= 0)
            continue;
        // A live widget is fully unhooked, filter and properties included; for a dead one only its
        // list entry goes.
        if (QWidget *w = m_hooked[i].widget)
            SubClassHwnd(w, false);
        else
            RemoveHwnd(m_hooked[i].handle); // the widget is gone, and its filter with it
    }
}

std::vector<qintptr> clsSubClass::hookedList() const
{
    std::vector<qintptr> handles;
    handles.reserve(m_hooked.size());
    for (const HookedWindow &entry : m_hooked)
        handles.push_back(entry.handle);
    return handles;
}

// A widget of the list is known alive through its guarded pointer; any
// other pointer is looked for among the application's widgets.
bool clsSubClass::isWindow(const QWidget *hWnd) const
{
    if (!hWnd)
        return false;
    // The guarded pointer in the list proves the widget alive without a search; otherwise every
    // application widget is scanned.
    if (const int i = FindHwnd(handleOf(hWnd)); i != 0 && m_hooked[i].widget == hWnd)
        return true;
    return QApplication::allWidgets().contains(const_cast<QWidget *>(hWnd));
}

bool clsSubClass::SubClassHwnd(QWidget *hWnd, bool bSubClass)
{
    if (!isWindow(hWnd)) {
        const qintptr h = handleOf(hWnd);
        qCInfo(lcQuorvel) << "hook:" << reinterpret_cast<const void *>(h)
                          << "is not a live widget; dropped from the hooked-window list";
        // Only the handle is dropped; the ended widget is never touched, and the call fails even
        // when unhooking.
        RemoveHwnd(h);
        return false;
    }
    return subClassLive(hWnd, bSubClass);
}

bool clsSubClass::SubClassLiveHwnd(QWidget &hWnd, bool bSubClass)
{
    return subClassLive(&hWnd, bSubClass);
}

bool clsSubClass::subClassLive(QWidget *hWnd, bool bSubClass)
{
    const qintptr h = handleOf(hWnd);
    bool result = false;
    // Outside this object's list the real property is read, so a hook set by another clsSubClass
    // is seen.
    const quintptr old = hookProperty(hWnd, kOldProcProperty);
    if (bSubClass) {
        if (old != 0) {
            qCInfo(lcQuorvel) << "hook:" << hWnd << "is hooked already";
            return false;
        }
        // The filter is installed only afterwards, so these property changes do not pass the hook;
        // the entry's cache is filled directly below.
        hWnd->setProperty(kOldProcProperty, QVariant::fromValue(kPreviousProcedure));
        hWnd->setProperty(kObjAddrProperty, QVariant::fromValue(quintptr(this)));
        hWnd->installEventFilter(this);
        AddHwnd(h, hWnd);
        // AddHwnd has just filled a slot for h, so FindHwnd cannot return 0 here.
        HookedWindow &entry = m_hooked[std::size_t(FindHwnd(h))];
        entry.oldProc = kPreviousProcedure;
        entry.objAddr = quintptr(this);
        return true;
    }
    if (old != 0) {
        // Put the widget's own handling back, whichever object hooked it.
        if (auto *owner = reinterpret_cast<QObject *>(hookProperty(hWnd, kObjAddrProperty)))
            hWnd->removeEventFilter(owner);
        result = true;
    } else {
        qCDebug(lcQuorvel) << "hook:" << hWnd << "was not hooked";
    }
    // The properties are cleared and leave requests purged even when the widget was not hooked;
    // requests of ended widgets go too.
    hWnd->setProperty(kOldProcProperty, QVariant());
    hWnd->setProperty(kObjAddrProperty, QVariant());
    m_leaveRequests.erase(std::remove_if(m_leaveRequests.begin(), m_leaveRequests.end(),
                                         [hWnd](const QPointer<QWidget> &w) { return !w || w == hWnd; }),
                          m_leaveRequests.end());
    RemoveHwnd(h);
    return result;
}

bool clsSubClass::trackMouseLeave(QWidget *hWnd)
{
    // Only widgets in this object's list can ask; a repeated request before the leave collapses
    // into one.
    if (!hWnd || FindHwnd(handleOf(hWnd)) == 0)
        return false;
    for (const auto &w : m_leaveRequests)
        if (w == hWnd)
            return true;
    m_leaveRequests.emplace_back(hWnd);
    return true;
}

bool clsSubClass::eventFilter(QObject *watched, QEvent *event)
{
    // The rebuilt event this object is sending passes unfiltered, so it is not turned into a
    // message a second time.
    if (!watched->isWidgetType() || event == m_forwarding)
        return false;
    return HandleMessage(static_cast<QWidget *>(watched), event);
}

quintptr clsSubClass::hookProperty(QWidget *hWnd, const char *name) const
{
    const int i = FindHwnd(handleOf(hWnd));
    if (i == 0 || m_hooked[i].widget != hWnd)
        return propertyValue(hWnd, name);
    return qstrcmp(name, kOldProcProperty) == 0 ? m_hooked[i].oldProc : m_hooked[i].objAddr;
}

void clsSubClass::noteHookProperty(QWidget *hWnd, const QByteArray &name)
{
    const int i = FindHwnd(handleOf(hWnd));
    if (i == 0 || m_hooked[i].widget != hWnd)
        return;
    if (name == kOldProcProperty)
        m_hooked[i].oldProc = propertyValue(hWnd, kOldProcProperty);
    else if (name == kObjAddrProperty)
        m_hooked[i].objAddr = propertyValue(hWnd, kObjAddrProperty);
}

bool clsSubClass::HandleMessage(QWidget *hWnd, QEvent *event)
{
    // The cache is updated before the check, so clearing SSC_OBJADDR on a hooked widget from
    // outside makes every later event of it swallowed.
    if (event->type() == QEvent::DynamicPropertyChange)
        noteHookProperty(hWnd, static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName());
    // A widget that lost its object address gets no message at all.
    if (hookProperty(hWnd, kObjAddrProperty) == 0)
        return true;

    bool leaveRequested = false;
    if (event->type() == QEvent::Leave) {
        auto it = std::find(m_leaveRequests.begin(), m_leaveRequests.end(), hWnd);
        if (it != m_leaveRequests.end()) {
            leaveRequested = true;
            // A second leave needs a new trackMouseLeave call.
            m_leaveRequests.erase(it); // one notification per request
        }
    }
    const WindowMessage original = messageOf(event, leaveRequested);
    WindowMessage message = original;
    bool cancel = false;
    // The handler may delete this object or the widget; the event is then consumed and nothing
    // else touched.
    const QPointer<clsSubClass> self(this);
    const QPointer<QWidget> window(hWnd);
    Q_EMIT NewMessage(hWnd, message, cancel);
    if (cancel || !self || !window)
        return true;
    // A handler that unhooked the widget during the signal also gets the event consumed.
    if (hookProperty(hWnd, kOldProcProperty) == 0)
        return true;
    // An unchanged message returns false, so Qt delivers the original event as it was.
    if (sameMessage(message, original))
        return false;

    const std::unique_ptr<QEvent> rewritten = eventOf(hWnd, message);
    if (!rewritten)
        return true;
    // The outer value is kept for a rewrite sent from within another rewrite, and restored only if
    // the receiver left this object alive.
    QEvent *const outer = m_forwarding;
    m_forwarding = rewritten.get();
    QCoreApplication::sendEvent(hWnd, rewritten.get());
    if (self)
        m_forwarding = outer;
    return true;
}

int clsSubClass::FindHwnd(qintptr h) const
{
    // Requiring a handle of at least 1 keeps free entries (0 or -1) from ever matching.
    for (std::size_t i = 1; i < m_hooked.size(); ++i)
        if (m_hooked[i].handle == h && m_hooked[i].handle >= 1)
            return int(i);
    return 0;
}

int clsSubClass::FindFreeSlot() const
{
    for (std::size_t i = 1; i < m_hooked.size(); ++i)
        if (m_hooked[i].handle < 1)
            return int(i);
    return 0;
}

void clsSubClass::AddHwnd(qintptr h, QWidget *w)
{
    if (const int found = FindHwnd(h)) {
        // The entry is reused with the new guarded pointer; subClassLive rewrites its cached
        // properties just after.
        m_hooked[found].widget = w; // a new widget at the address of a dead one
        return;
    }
    if (const int slot = FindFreeSlot()) {
        // A reused slot starts with both cached properties at 0.
        m_hooked[slot] = {h, w};
        return;
    }
    m_hooked.push_back({h, w});
}

void clsSubClass::RemoveHwnd(qintptr h)
{
    const int i = FindHwnd(h);
    if (i == 0)
        return;
    // Only the last entry is popped; an entry in the middle becomes a -1 hole for FindFreeSlot to
    // reuse.
    if (std::size_t(i) == m_hooked.size() - 1)
        m_hooked.pop_back();
    else
        m_hooked[i] = {-1, nullptr};
}

} // namespace quorvel
