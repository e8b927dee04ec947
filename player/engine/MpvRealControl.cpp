/*
 * Turns MpvPlayback's signals into this player's events and its calls into playback calls. Every
 * event is emitted through post(), so it arrives later from the event loop and never inside the
 * caller's own call. Activity becomes the integer play state, and only real changes are raised. A
 * failure is dropped if a new source or a stop came between the signal and its delivery; m_sources
 * is the counter that tells. m_hasPlayed is reset by mediaStarted and set on Playing, and it picks
 * the flags of OnBuffering.
 */
#include "engine/MpvRealControl.h"

#include <cmath>

namespace kestova {

namespace {

constexpr int kSeverityError = 3;
constexpr int kBufferingStartUp = 0;
constexpr int kBufferingCongestion = 2;
constexpr int kInitialVolume = 100;

// Rounds to the nearest millisecond and clamps into int range, so a negative reading gives 0. For
// example, 1.2345 s becomes 1234.5, which llround makes 1235.
int toMilliseconds(double seconds)
{
    return int(std::clamp(std::llround(seconds * 1000.0), 0LL, qint64(INT32_MAX)));
}

} // namespace

RealErrorMessage realErrorMessage(MediaFailure failure)
{
    switch (failure) {
    case MediaFailure::HostUnknown: return {RealError::HostUnknown, "host unknown or unreachable"};
    case MediaFailure::Refused: return {RealError::ConnectionRefused, "connection refused"};
    case MediaFailure::NotFound: return {RealError::NotFound, "not found or forbidden"};
    case MediaFailure::ServerBusy: return {RealError::ServerBusy, "server busy"};
    case MediaFailure::TimedOut: return {RealError::NoResponse, "server stopped answering"};
    case MediaFailure::BrokenOff: return {RealError::BrokenOff, "stream broken off"};
    case MediaFailure::UnrecognisedFormat: return {RealError::UnknownFormat, "unrecognised format"};
    case MediaFailure::Other: break;
    }
    // Reached for Other, and for any value the switch does not name.
    return {RealError::General, "playback failed"};
}

MpvRealControl::MpvRealControl(MpvEngineConfig config, QObject *parent)
    : MpvControlBase("TVPlayer2", std::move(config), kInitialVolume, parent)
{
    MpvPlayback *core = &playback();
    connect(core, &MpvPlayback::activityChanged, this,
            [this](MpvPlayback::Activity, MpvPlayback::Activity now) { onActivityChanged(now); });
    connect(core, &MpvPlayback::bufferingProgress, this, &MpvRealControl::onBufferingProgress);
    connect(core, &MpvPlayback::failed, this, [this](MediaFailure failure, int) { onFailed(failure); });
    connect(core, &MpvPlayback::mediaStarted, this, [this] { m_hasPlayed = false; });
    // The source is captured when the signal comes, so the late event still names the clip that
    // ended even if SetSource has run before it is delivered.
    connect(core, &MpvPlayback::mediaEnded, this, [this] {
        post([this, source = m_source] { emit OnClipClosed(0, 0, source); });
    });
    connect(core, &MpvPlayback::queueEnded, this, [this] {
        post([this, source = m_source] { emit OnPresentationClosed(0, 0, source); });
    });
}

MpvRealControl::~MpvRealControl() = default;

void MpvRealControl::SetSourceWith(const QString &url, const HttpRequestOptions &request)
{
    m_source = url;
    m_request = request;
    // Any failure already posted for the old source now fails its m_sources check and is dropped.
    ++m_sources;
    m_failure.reset();
    // An empty or blank URL only stops the engine; nothing is opened.
    if (url.trimmed().isEmpty()) {
        playback().stop();
        return;
    }
    playback().open(url, 0, request);
}

void MpvRealControl::DoStop()
{
    // A failure still on its way from the stopped source is not reported.
    ++m_sources;
    playback().stop();
}

void MpvRealControl::DoPlay()
{
    // A loaded source only resumes. Once idle (stopped, failed or ended), the last source is
    // opened again with its request options.
    if (playback().activity() != MpvPlayback::Activity::Idle)
        playback().setPaused(false);
    else if (!m_source.trimmed().isEmpty()) {
        ++m_sources;
        m_failure.reset();
        playback().open(m_source, 0, m_request);
    }
}

void MpvRealControl::DoPause()
{
    playback().setPaused(true);
}

void MpvRealControl::SetStartupOption(int, bool)
{
    // The options tune the original component's own start; this player has
    // nothing they would change.
}

int MpvRealControl::GetBandwidthCurrent() const
{
    return playback().bitRate();
}

int MpvRealControl::GetPosition() const
{
    return toMilliseconds(playback().position());
}

int MpvRealControl::GetLength() const
{
    return toMilliseconds(playback().length());
}

void MpvRealControl::SetPosition(int milliseconds)
{
    // For example, 1500 ms seeks to 1.5 s.
    playback().seek(milliseconds / 1000.0);
}

void MpvRealControl::SetFullScreen()
{
    video().enterFullScreen();
}

void MpvRealControl::SetActivated(bool)
{
    // Activation gives this player nothing to do: it keeps no focus state.
}

void MpvRealControl::onActivityChanged(MpvPlayback::Activity current)
{
    using A = MpvPlayback::Activity;
    int state = Stopped;
    switch (current) {
    case A::Idle: state = Stopped; break;
    case A::Contacting: state = Contacting; break;
    case A::Buffering: state = Buffering; break;
    case A::Playing: state = Playing; m_hasPlayed = true; break;
    case A::Paused: state = Paused; break;
    }
    // Several activities never map to a new state, for example Playing repeated, so no event is
    // raised for them.
    if (state == m_state)
        return;
    const int previous = std::exchange(m_state, state);
    post([this, previous, state] { emit OnPlayStateChange(previous, state); });
}

void MpvRealControl::onBufferingProgress(int percent)
{
    const int flags = m_hasPlayed ? kBufferingCongestion : kBufferingStartUp;
    post([this, flags, percent] { emit OnBuffering(flags, percent); });
}

void MpvRealControl::onFailed(MediaFailure failure)
{
    const RealErrorMessage message = realErrorMessage(failure);
    // Both the source and the counter are taken now. If SetSource or DoStop has bumped m_sources
    // before this runs, the failure is dropped and lastFailure() stays empty.
    post([this, failure, message, source = m_source, sources = m_sources] {
        if (sources != m_sources)
            return;
        m_failure = failure;
        emit OnErrorMessage(kSeverityError, message.code, 0, QString::fromLatin1(message.text),
                            QString(), source);
    });
}

} // namespace kestova
