/*
 * Drives org.freedesktop.ScreenSaver over the session bus. setInhibited records the wish in
 * m_wanted; inhibit sends an asynchronous Inhibit and keeps the cookie from its reply; release
 * sends UnInhibit with that cookie without waiting. m_asking stops a second Inhibit while one is
 * pending, and a reply that arrives after the wish was dropped is released at once.
 */
#include "platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kestova {

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

bool serviceThere()
{
    const QDBusConnection connection = bus();
    return connection.isConnected() && connection.interface()
        && connection.interface()->isServiceRegistered(Service).value();
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QString applicationName, QObject *parent)
    : QObject(parent), m_applicationName(std::move(applicationName))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    m_wanted = false;
    // Only a cookie already received is given back; a pending call's watcher is a child of this
    // object and is deleted with it.
    release();
}

void ScreenSaverInhibitor::setInhibited(bool inhibited)
{
    if (inhibited == m_wanted)
        return;
    m_wanted = inhibited;
    if (inhibited)
        inhibit();
    else
        release();
}

void ScreenSaverInhibitor::inhibit()
{
    // A held cookie or a pending call makes a repeat harmless; with no service the wish stays
    // recorded, but nothing is sent.
    if (m_cookie || m_asking || !serviceThere())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << m_applicationName << QStringLiteral("Playing video");
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError())
            return;
        m_cookie = reply.value();
        // Released while the answer was on its way.
        if (!m_wanted)
            release();
    });
}

void ScreenSaverInhibitor::release()
{
    if (!m_cookie)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("UnInhibit"));
    call << *m_cookie;
    // The cookie is dropped before the call, so a failed UnInhibit is never retried.
    m_cookie.reset();
    bus().call(call, QDBus::NoBlock);
}

} // namespace kestova
