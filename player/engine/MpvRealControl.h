#pragma once

#include "engine/MediaFailure.h"
#include "engine/MpvControlBase.h"
#include "engine/RealControl.h"

namespace kestova {

// The "r" player (TVPlayer2) over libmpv: only the image window, on black.
//
// Events and the engine events that raise them (all from the event loop,
// never from inside a call of the program):
//   OnPlayStateChange(old, new)  every change of GetPlayState: 1 contacting
//       from SetSource/DoPlay until the file is loaded, 2 buffering from then
//       until frames or sound play and while the cache runs dry, 3 playing,
//       4 paused, 0 stopped (a stop, a failure, the end).
//   OnBuffering(flags, percent)  on entering state 2 and at each change of
//       the cache's fill while in it; flags 0 while starting up, 2 when a
//       playing stream ran dry.
//   OnErrorMessage(3, code, 0, text, "", source)  a failed or broken-off
//       source or a refused one; code and text from realErrorMessage below,
//       the class from lastFailure() while it is raised. Not raised for a
//       source replaced or stopped since it failed.
//   OnClipClosed(0, 0, source) and then OnPresentationClosed(0, 0, source)
//       only when the clip plays to its natural end (END_FILE eof, then IDLE);
//       never for DoStop, SetSource, a failure, or a live stream that ends.
//       After the end GetPosition and GetLength both give the clip's length
//       until the next source or stop.
class MpvRealControl final : public MpvControlBase<RealControl>
{
    Q_OBJECT
public:
    explicit MpvRealControl(MpvEngineConfig config = {}, QObject *parent = nullptr);
    ~MpvRealControl() override;

    void SetSource(const QString &url) override { SetSourceWith(url, {}); }
    void SetSourceWith(const QString &url, const HttpRequestOptions &request) override;
    QString GetSource() const override { return m_source; }
    void DoStop() override;
    void DoPlay() override;
    void DoPause() override;
    void SetStartupOption(int dispatchId, bool value) override;
    void SetVolume(int volume) override { applyVolume(volume); }
    bool GetMute() const override { return muteSet(); }
    void SetMute(bool mute) override { applyMute(mute); }
    int GetBandwidthCurrent() const override;
    int GetPosition() const override;
    int GetPlayState() const override { return m_state; }
    int GetLength() const override;
    void SetPosition(int milliseconds) override;
    void SetFullScreen() override;
    void SetActivated(bool on) override;
    std::optional<MediaFailure> lastFailure() const override { return m_failure; }

    QWidget *videoWidget() override { return video().widget(); }

    int volume() const { return volumeSet(); }

private:
    void onActivityChanged(MpvPlayback::Activity current);
    void onBufferingProgress(int percent);
    void onFailed(MediaFailure failure);

    QString m_source;
    HttpRequestOptions m_request; // of m_source
    std::optional<MediaFailure> m_failure;
    quint64 m_sources = 0; // counts new sources and stops, for failures raised late
    int m_state = Stopped;
    bool m_hasPlayed = false; // the current source has played (buffering flags)
};

// What this player raises through OnErrorMessage for each kind of failure:
// the rmaCode (RealError) and the user text.
struct RealErrorMessage
{
    int code;
    const char *text;
};
RealErrorMessage realErrorMessage(MediaFailure failure);

} // namespace kestova
