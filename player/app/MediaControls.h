#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

namespace kestova {

class CatalogueService;
class Commands;
class PlaybackSession;

// What the desktop's media controls see of the program and what they may
// do, in the program's own terms: from the playback session the status of
// the player in use, the title of what plays (the channel's name or the
// opened file's) and the volume; and the window's commands, which the
// buttons run too. The MPRIS service on the session bus is a thin layer
// over this; tests use it without a bus.
class MediaControls : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget &window; // raised on the desktop's word
        Commands &commands;
        const CatalogueService &catalogue;
        const PlaybackSession &session;
    };
    explicit MediaControls(Parts parts, QObject *parent = nullptr);

    enum class Status { Playing, Paused, Stopped };
    Status status() const;
    static QString statusName(Status status); // "Playing", "Paused", "Stopped"
    // The player in use plays a picture (not sound alone, not paused).
    bool videoPlaying() const;

    // "mpris:trackid" and "xesam:title" of what plays now.
    QString title() const;
    QString trackId() const;
    double volume() const; // 0..1
    bool canStepChannels() const;

    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void setVolume(double volume);
    void raise();
    void quit();

Q_SIGNALS:
    // Something the controls show may have changed: the status, the title,
    // the volume or whether channels can be stepped.
    void changed();

private:
    bool playing() const;

    Parts m_parts;
    QTimer m_recheck;
};

} // namespace kestova
