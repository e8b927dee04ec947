#pragma once

#include "engine/HttpRequestOptions.h"
#include "engine/MediaFailure.h"
#include "platform/SourceOrigin.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace kestova {

// What the program uses of the "r" player (the control named TVPlayer2 on the
// main window), member by member, with the control's dispatch identifier.
// Implementations: MpvRealControl over libmpv, FakeRealControl for logic tests.
class RealControl : public QObject
{
    Q_OBJECT
public:
    // Values of GetPlayState (260).
    enum PlayState { Stopped = 0, Contacting = 1, Buffering = 2, Playing = 3, Paused = 4, Seeking = 5 };

    using QObject::QObject;
    ~RealControl() override = default;

    virtual void SetSource(const QString &url) = 0; // 102; starts playing, "" clears
    // The same, the source opened with its server's HTTP options (no member
    // of the control); players that know none take the URL alone.
    virtual void SetSourceWith(const QString &url, const HttpRequestOptions &request)
    {
        Q_UNUSED(request);
        SetSource(url);
    }
    // Where the sources given from now on came from (no member of the
    // control): a source from elsewhere may name fewer local files.
    virtual void setSourceOrigin(SourceOrigin origin) = 0;
    virtual QString GetSource() const = 0;
    virtual void DoStop() = 0;                      // 202
    virtual void DoPlay() = 0;                      // 257
    virtual void DoPause() = 0;                     // 258
    // 326, 225, 235: start-up options with one Boolean each; their meaning is
    // the control's own, this player only records them.
    virtual void SetStartupOption(int dispatchId, bool value) = 0;
    virtual void SetVolume(int volume) = 0;         // 227, 0..100
    virtual bool GetMute() const = 0;               // 228
    virtual void SetMute(bool mute) = 0;            // 229
    virtual int GetBandwidthCurrent() const = 0;    // 243, bits per second
    virtual int GetPosition() const = 0;            // 259, milliseconds
    virtual int GetPlayState() const = 0;           // 260
    // Whether what plays shows a picture (not the control's own member).
    virtual bool hasVideo() const = 0;
    virtual int GetLength() const = 0;              // 261, milliseconds, 0 when unknown
    virtual void SetPosition(int milliseconds) = 0; // 269, seeks
    virtual void SetFullScreen() = 0;               // 293
    virtual void SetActivated(bool on) = 0;         // 307, called with true at every activation
    // The engine's class of the failure OnErrorMessage reported last (not
    // the control's own member); none since a source was set.
    virtual std::optional<MediaFailure> lastFailure() const = 0;
    // Plain text drawn over the picture for a while (lines split at "\n");
    // a player that draws none ignores it.
    virtual void showOnScreenText(const QString &text, int durationMs) { Q_UNUSED(text) Q_UNUSED(durationMs) }

    // The widget that shows the video (the "ImageWindow"), black background.
    virtual QWidget *videoWidget() = 0;

Q_SIGNALS:
    // 12th event; rmaCode is one of RealError below.
    void OnErrorMessage(int severity, int rmaCode, int userCode, const QString &userString,
                        const QString &moreInfoUrl, const QString &errorString);
    // 22nd and 23rd events: a clip, and then the whole presentation, reached
    // its natural end. Never raised for a stop or a source change.
    void OnClipClosed(int a, int b, const QString &c);
    void OnPresentationClosed(int a, int b, const QString &c);
    // 28th event.
    void OnBuffering(int flags, int percentage);
    // 29th event.
    void OnPlayStateChange(int oldState, int newState);
};

// The rmaCode values this player raises through OnErrorMessage.
namespace RealError {
inline constexpr int General = 1;           // any other failure
inline constexpr int ServerBusy = 2;        // HTTP 503
inline constexpr int HostUnknown = 3;       // host unknown or unreachable
inline constexpr int ConnectionRefused = 4; // nothing listens, service stopped
inline constexpr int NotFound = 5;          // no such media, or forbidden
inline constexpr int NoResponse = 6;        // the server stopped answering
inline constexpr int BrokenOff = 7;         // the stream ended or stalled mid-way
inline constexpr int UnknownFormat = 8;     // not media this player knows, or refused
} // namespace RealError

} // namespace kestova
