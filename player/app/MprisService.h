#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace kestova {

class MediaControls;

// The program on the session bus as an MPRIS 2 media player
// (org.mpris.MediaPlayer2.kestova): its status, title and volume, and play,
// pause, stop, the next and previous channel, raise and quit, all through
// MediaControls. Property changes go out as PropertiesChanged signals.
// Metadata is plain text that no reader can take for markup; a value of the
// wrong type for a property is answered with InvalidArgs.
// Without a session bus, or with the name taken, the program runs as
// before and nothing is reported.
class MprisService : public QObject
{
    Q_OBJECT
public:
    static constexpr char ServiceName[] = "org.mpris.MediaPlayer2.kestova";
    static constexpr char ObjectPath[] = "/org/mpris/MediaPlayer2";

    explicit MprisService(MediaControls &controls, QObject *parent = nullptr);
    ~MprisService() override;

    bool isRegistered() const { return m_registered; }
    MediaControls &controls() { return m_controls; }

    // The player interface's properties as they stand.
    QVariantMap playerProperties() const;

private:
    void publishChanges();

    MediaControls &m_controls;
    QVariantMap m_published;
    bool m_registered = false;
};

// org.freedesktop.DBus.Properties of the object, in place of Qt's own: Qt
// converts a value of the wrong type where it can (the volume from "0.5")
// and answers "Internal error" where it cannot. Here a property is written
// only with a value of its own type, and anything else is InvalidArgs.
class MprisPropertiesAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // Qt describes this interface itself for every object it exports.
    Q_CLASSINFO("D-Bus Introspection", " ")
public:
    explicit MprisPropertiesAdaptor(MprisService *service);

public Q_SLOTS:
    QDBusVariant Get(const QString &interfaceName, const QString &propertyName, const QDBusMessage &message);
    QVariantMap GetAll(const QString &interfaceName, const QDBusMessage &message);
    void Set(const QString &interfaceName, const QString &propertyName, const QDBusVariant &value,
             const QDBusMessage &message);

private:
    // The adaptor of the interface; with an empty name, every adaptor.
    QList<QDBusAbstractAdaptor *> adaptors(const QString &interfaceName) const;
    void refuse(const QDBusMessage &message, QDBusError::ErrorType error, const QString &text) const;

    MprisService *m_service;
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService *service);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Kestova"); }
    QString desktopEntry() const { return QStringLiteral("org.kestova.Kestova"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService *m_service;
};

// org.mpris.MediaPlayer2.Player
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canStep)
    Q_PROPERTY(bool CanGoPrevious READ canStep)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisService *service);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const { return 0; }
    bool canStep() const;
    bool canControl() const { return true; }
    bool canSeek() const { return false; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MprisService *m_service;
};

} // namespace kestova
