/*
 * Publishes the media controls on the session bus as an MPRIS player, through three adaptors on
 * one service object: a hand-written properties interface, the root interface and the player
 * interface. The service keeps a snapshot of the player properties. Each time the controls signal
 * a change, it compares a fresh snapshot with it and sends PropertiesChanged for only the keys
 * that differ. The properties adaptor answers Get, GetAll and Set by finding its sibling adaptors
 * through their D-Bus interface class info and reading or writing their Qt properties. The root
 * and player adaptors hand each call straight to the media controls.
 */
#include "app/MprisService.h"

#include "app/MediaControls.h"
#include "platform/DisplayText.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMetaProperty>

namespace kestova {

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisService::MprisService(MediaControls &controls, QObject *parent) : QObject(parent), m_controls(controls)
{
    // The adaptors are children of the service; registering the object next exports them with it.
    new MprisPropertiesAdaptor(this);
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is registered and changed is never connected, so the service
    // stays idle.
    if (!bus.isConnected())
        return;
    if (!bus.registerObject(QLatin1String(ObjectPath), this))
        return;
    m_registered = bus.registerService(QLatin1String(ServiceName));
    // If the name cannot be taken, the object is removed again so nothing stays exported without
    // its name, and the destructor then has nothing to undo.
    if (!m_registered) {
        bus.unregisterObject(QLatin1String(ObjectPath));
        return;
    }
    // The first snapshot, so the first change publishes only what differs from the state at start.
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
    // Sent as an object path, the type MPRIS gives the track id, not as plain text.
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(m_controls.trackId())));
    // Desktop shells show the title as markup whatever MPRIS says it is.
    if (const QString title = markupFreeText(m_controls.title()); !title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), title);
    // Stepping works both ways or neither, so one value serves next and previous.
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
        // Values are compared per key, with Metadata as one map: a new title resends the whole
        // Metadata, while a volume moving from 0.5 to 0.6 sends Volume alone.
        if (m_published.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // A clock tick where nothing moved ends here without a signal.
    if (changed.isEmpty())
        return;
    m_published = now;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(ObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and an empty list of invalidated
    // properties.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// --- org.freedesktop.DBus.Properties ---------------------------------------------

MprisPropertiesAdaptor::MprisPropertiesAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

QList<QDBusAbstractAdaptor *> MprisPropertiesAdaptor::adaptors(const QString &interfaceName) const
{
    QList<QDBusAbstractAdaptor *> found;
    for (QDBusAbstractAdaptor *adaptor : m_service->findChildren<QDBusAbstractAdaptor *>(Qt::FindDirectChildrenOnly)) {
        // Leaves itself out, so its own Get, GetAll and Set are never offered as properties; an
        // empty interface name matches every other adaptor.
        if (adaptor == this)
            continue;
        const QMetaObject *meta = adaptor->metaObject();
        const int info = meta->indexOfClassInfo("D-Bus Interface");
        if (interfaceName.isEmpty() || (info >= 0 && interfaceName == QLatin1String(meta->classInfo(info).value())))
            found << adaptor;
    }
    return found;
}

void MprisPropertiesAdaptor::refuse(const QDBusMessage &message, QDBusError::ErrorType error,
                                    const QString &text) const
{
    // Marks the reply as delayed so the value the method returns is never sent; the error reply
    // takes its place.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(error, text));
}

namespace {

// The adaptor's own properties (those of QDBusAbstractAdaptor's bases are
// none of the interface's).
QMetaProperty findProperty(const QDBusAbstractAdaptor *adaptor, const QString &name)
{
    const QMetaObject *meta = adaptor->metaObject();
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    // indexOfProperty gives -1 for an unknown name, which also falls below the base count, so both
    // cases give an invalid property.
    return index >= QDBusAbstractAdaptor::staticMetaObject.propertyCount() ? meta->property(index) : QMetaProperty();
}

} // namespace

QDBusVariant MprisPropertiesAdaptor::Get(const QString &interfaceName, const QString &propertyName,
                                         const QDBusMessage &message)
{
    // The first adaptor with a readable property of that name answers.
    for (const QDBusAbstractAdaptor *adaptor : adaptors(interfaceName)) {
        const QMetaProperty property = findProperty(adaptor, propertyName);
        if (property.isValid() && property.isReadable())
            return QDBusVariant(property.read(adaptor));
    }
    refuse(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 in %2").arg(propertyName, interfaceName));
    return {};
}

QVariantMap MprisPropertiesAdaptor::GetAll(const QString &interfaceName, const QDBusMessage &message)
{
    const QList<QDBusAbstractAdaptor *> found = adaptors(interfaceName);
    // An unknown interface is an error. An empty name gathers the properties of every adaptor, and
    // a later adaptor overwrites an earlier one's property of the same name.
    if (found.isEmpty()) {
        refuse(message, QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interfaceName));
        return {};
    }
    QVariantMap all;
    for (const QDBusAbstractAdaptor *adaptor : found) {
        const QMetaObject *meta = adaptor->metaObject();
        // Starts after the base class's properties, the same cut findProperty makes.
        for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.isReadable())
                all.insert(QString::fromLatin1(property.name()), property.read(adaptor));
        }
    }
    return all;
}

void MprisPropertiesAdaptor::Set(const QString &interfaceName, const QString &propertyName, const QDBusVariant &value,
                                 const QDBusMessage &message)
{
    // The first adaptor that has the property decides, whether it refuses the value or writes it,
    // and the loop ends there.
    for (QDBusAbstractAdaptor *adaptor : adaptors(interfaceName)) {
        const QMetaProperty property = findProperty(adaptor, propertyName);
        if (!property.isValid())
            continue;
        if (!property.isWritable()) {
            refuse(message, QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(propertyName));
            return;
        }
        // Only the property's own type: no conversion from text or numbers
        // of other kinds.
        if (value.variant().metaType() != property.metaType()) {
            // A property of type double, for instance, refuses the integer 1.
            refuse(message, QDBusError::InvalidArgs,
                   QStringLiteral("%1 takes a value of type %2").arg(propertyName, QLatin1String(property.typeName())));
            return;
        }
        property.write(adaptor, value.variant());
        return;
    }
    refuse(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 in %2").arg(propertyName, interfaceName));
}

// --- org.mpris.MediaPlayer2 ----------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}

void MprisRootAdaptor::Raise()
{
    // Raising and quitting go through the controls, which show the window or click its close
    // image.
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
    // Read from the same map the service publishes, so Get and PropertiesChanged describe the
    // status the same way.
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
    // Written values pass through the controls' clamping and NaN check.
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
