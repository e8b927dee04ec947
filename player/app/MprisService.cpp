#include "app/MprisService.h"

#include "app/MediaControls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace kestova {

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisService::MprisService(MediaControls &controls, QObject *parent) : QObject(parent), m_controls(controls)
{
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!bus.registerObject(QLatin1String(ObjectPath), this))
        return;
    m_registered = bus.registerService(QLatin1String(ServiceName));
    if (!m_registered) {
        bus.unregisterObject(QLatin1String(ObjectPath));
        return;
    }
    m_published = playerProperties();
    connect(&m_controls, &MediaControls::changed, this, &MprisService::publishChanges);
}

MprisService::~MprisService()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QLatin1String(ServiceName));
    bus.unregisterObject(QLatin1String(ObjectPath));
}

QVariantMap MprisService::playerProperties() const
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(m_controls.trackId())));
    if (!m_controls.title().isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), m_controls.title());
    const bool canStep = m_controls.canStepChannels();
    return {
        {QStringLiteral("PlaybackStatus"), MediaControls::statusName(m_controls.status())},
        {QStringLiteral("Metadata"), metadata},
        {QStringLiteral("Volume"), m_controls.volume()},
        {QStringLiteral("CanGoNext"), canStep},
        {QStringLiteral("CanGoPrevious"), canStep},
    };
}

void MprisService::publishChanges()
{
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_published.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    m_published = now;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(ObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// --- org.mpris.MediaPlayer2 ----------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}

void MprisRootAdaptor::Raise()
{
    m_service->controls().raise();
}

void MprisRootAdaptor::Quit()
{
    m_service->controls().quit();
}

// --- org.mpris.MediaPlayer2.Player ---------------------------------------------

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service->playerProperties().value(QStringLiteral("PlaybackStatus")).toString();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service->playerProperties().value(QStringLiteral("Metadata")).toMap();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service->controls().volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_service->controls().setVolume(volume);
}

bool MprisPlayerAdaptor::canStep() const
{
    return m_service->controls().canStepChannels();
}

void MprisPlayerAdaptor::Next()
{
    m_service->controls().next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service->controls().previous();
}

void MprisPlayerAdaptor::Pause()
{
    m_service->controls().pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->controls().playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service->controls().stop();
}

void MprisPlayerAdaptor::Play()
{
    m_service->controls().play();
}

} // namespace kestova
