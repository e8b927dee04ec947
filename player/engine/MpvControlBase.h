#pragma once

#include "engine/MpvEngineConfig.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvPlayback.h"
#include "engine/MpvProperties.h"
#include "engine/MpvVideoOutput.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace kestova {

// What both player facades share over libmpv, under the interface each
// implements (WmpControl or RealControl): the player's handle, its video
// output and playback, events raised from the event loop, the folder for
// relative sources, and volume and mute as the program set them.
//
// Ownership and teardown: the handle is made here and shared with the
// playback's engine and the video widget. Members go in reverse order: the
// playback (its engine clears the wakeup callback), then the video output
// (the widget's renderer frees the render context with its GL context
// current, and the render thread ends), then the handle, which libmpv
// destroys with its last holder.
template<class Control>
class MpvControlBase : public Control
{
public:
    // Folder that relative local sources are resolved against.
    void setBaseDirectory(const QString &directory)
    {
        m_playback.policy().setBaseDirectory(directory);
    }

    void setSourceOrigin(SourceOrigin origin) override { m_playback.policy().setOrigin(origin); }

    MpvPlayback &playback() { return m_playback; }
    const MpvPlayback &playback() const { return m_playback; }

    // A video output configured for a decoded video stream.
    bool hasVideo() const override { return m_playback.engine().cache().voConfigured; }
    // libmpv's own OSD message. Its other OSD stays off (osd-level 0), so
    // the message asks for level 0; its text is expanded for properties, so
    // every "$" is doubled to stay a "$".
    void showOnScreenText(const QString &text, int durationMs) override
    {
        QString literal = text;
        literal.replace(QLatin1Char('$'), QStringLiteral("$$"));
        m_playback.engine().command({QStringLiteral("show-text"), literal, QString::number(durationMs),
                                     QStringLiteral("0")});
    }

protected:
    // name: the player's name in the diagnostics.
    MpvControlBase(const char *name, MpvEngineConfig config, int initialVolume, QObject *parent)
        : Control(parent)
        , m_handle(std::make_shared<MpvHandleManager>(std::move(config)))
        , m_video(m_handle)
        , m_playback(m_handle)
    {
        m_playback.setObjectName(QString::fromLatin1(name));
        m_playback.engine().setObjectName(QString::fromLatin1(name));
        // The widget shows a picture while libmpv's video output has one.
        MpvEngine *engine = &m_playback.engine();
        QObject::connect(engine, &MpvEngine::propertyChanged, this, [this, engine](MpvProperty property) {
            if (property == MpvProperty::VoConfigured)
                m_video.setPictureShown(engine->cache().voConfigured);
        });
        // The picture counts from its first frame (drawn, or ready under
        // the window's cover): each entry's frames are told from the last
        // entry's by its number.
        QObject::connect(&m_playback, &MpvPlayback::mediaStarted, this,
                         [this] { m_video.newMedium(m_playback.mediumNumber()); });
        m_video.onFirstFrame([this](quint64 medium) { m_playback.firstFrameReady(medium); });
        // Remembered until the engine starts, so construction stays cheap.
        applyVolume(initialVolume);
    }
    ~MpvControlBase() override { m_video.onFirstFrame(nullptr); }

    // Raises an event from the event loop, never from inside a call of the
    // program; nothing is raised once this player is gone.
    template<typename Raise> void post(Raise &&raise)
    {
        QMetaObject::invokeMethod(this, std::forward<Raise>(raise), Qt::QueuedConnection);
    }

    // Volume 0..100 (clamped) and mute as set, also before the engine runs.
    void applyVolume(int volume)
    {
        m_volume = std::clamp(volume, 0, 100);
        m_playback.engine().setProperty(mpvname::Volume, double(m_volume));
    }
    void applyMute(bool mute)
    {
        m_mute = mute;
        m_playback.engine().setProperty(mpvname::Mute, mute);
    }
    int volumeSet() const { return m_volume; }
    bool muteSet() const { return m_mute; }

    MpvVideoOutput &video() { return m_video; }

private:
    std::shared_ptr<MpvHandleManager> m_handle;
    MpvVideoOutput m_video;
    MpvPlayback m_playback;
    int m_volume = 0;
    bool m_mute = false;
};

} // namespace kestova
