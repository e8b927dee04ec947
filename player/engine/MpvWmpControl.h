#pragma once

#include "engine/MediaFailure.h"
#include "engine/MpvControlBase.h"
#include "engine/WmpControl.h"

#include <QStringList>

#include <vector>

namespace kestova {

// The "m" player (TVPlayer) over libmpv. Design settings: automatic start,
// no controls or menus of its own, no error dialogs, one play of the
// playlist, volume 50.
//
// Events and the engine events that raise them (all from the event loop,
// never from inside a call of the program):
//   StatusChange          every change of playState; at a clip's natural
//                         end MediaEnded (8), with the clip's length as the
//                         position, and then Stopped (1) from the event loop
//   Buffering(true/false) entering and leaving playState 6 (after the file
//                         is loaded until frames or sound play, and while
//                         the cache runs dry)
//   Error, MediaError     a failed or broken-off source (errorCode() tells
//                         which, wmpErrorCode in WmpControl.h, and lastFailure() the
//                         class and the item), or a source the player
//                         refuses to open; each event's own failure is the
//                         one these tell while it is raised. Not raised for a
//                         medium replaced or stopped since it failed.
//   MediaChange           a playlist entry starts loading
//   CurrentItemChange     the player moved on to another item of its list
//                         (the one after an item that ended or failed), or
//                         a source written to URL made item 0 current
//   NewStream             its file is loaded
//   CurrentPlaylistChange playlistClear (1) and playlistAppendItem (6)
//   MediaCollectionChange mediaCollectionAdd
//   Disconnect, MarkerHit, PlaylistChange, PlayerReconnect are never raised.
class MpvWmpControl final : public MpvControlBase<WmpControl>
{
    Q_OBJECT
public:
    explicit MpvWmpControl(MpvEngineConfig config = {}, QObject *parent = nullptr);
    ~MpvWmpControl() override;

    QString URL() const override { return m_url; }
    void setURL(const QString &url) override { setURLWith(url, {}); }
    void setURLWith(const QString &url, const HttpRequestOptions &request) override;
    void close() override;

    void play() override;
    void stop() override;
    void pause() override;
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    QString currentPositionString() const override;

    int volume() const override { return volumeSet(); }
    void setVolume(int volume) override { applyVolume(volume); }
    bool mute() const override { return muteSet(); }
    void setMute(bool mute) override { applyMute(mute); }

    double duration() const override;

    void setBufferingTime(int milliseconds) override;
    int bufferingProgress() const override;
    int bitRate() const override;

    QString mediaCollectionAdd(const QString &url) override;
    int playState() const override { return m_state; }

    void playlistClear() override;
    void playlistAppendItem(const QString &media) override { playlistAppendItemWith(media, {}); }
    void playlistAppendItemWith(const QString &media, const HttpRequestOptions &request) override;
    QString playlistItemInfo(int index, const QString &attribute) const override;

    int currentItem() const override { return m_currentItem; }
    qint32 errorCode() const override { return m_error; }
    std::optional<ItemFailure> lastFailure() const override { return m_failure; }

    void setFullScreen(bool fullScreen) override;
    bool stretchToFit() const override { return m_stretch; }
    void setStretchToFit(bool stretch) override;

    QWidget *videoWidget() override { return video().widget(); }

private:
    void onActivityChanged(MpvPlayback::Activity previous, MpvPlayback::Activity current);
    void onFailed(MediaFailure failure, int item);
    void setState(int state);
    void setCurrentItem(int item);
    // A new source or a stop: failures of what played before are not raised.
    void forgetFailures();

    QString m_url;
    QStringList m_playlist; // item 0 is the source written to URL
    HttpRequestOptions m_urlRequest;
    std::vector<HttpRequestOptions> m_requests; // of each item of m_playlist
    int m_state = Undefined;
    qint32 m_error = 0;
    std::optional<ItemFailure> m_failure;
    quint64 m_sources = 0; // counts new sources and stops, for failures raised late
    int m_currentItem = -1;
    bool m_stretch = false;
};


// The position as the player shows it: "mm:ss", from an hour on "hh:mm:ss".
QString wmpPositionText(double seconds);

} // namespace kestova
