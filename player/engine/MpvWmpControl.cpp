#include "engine/MpvWmpControl.h"

#include "engine/MpvProperties.h"

#include <cmath>

namespace kestova {

namespace {

// Values of the change argument of CurrentPlaylistChange.
constexpr int kPlaylistCleared = 1;
constexpr int kPlaylistAppended = 6;
constexpr int kInitialVolume = 50;

} // namespace

QString wmpPositionText(double seconds)
{
    const qint64 total = seconds > 0 ? qint64(std::floor(seconds)) : 0;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (total >= 3600)
        return two(total / 3600) + QLatin1Char(':') + two(total / 60 % 60) + QLatin1Char(':')
               + two(total % 60);
    return two(total / 60) + QLatin1Char(':') + two(total % 60);
}

MpvWmpControl::MpvWmpControl(MpvEngineConfig config, QObject *parent)
    : MpvControlBase("TVPlayer", std::move(config), kInitialVolume, parent)
{
    MpvPlayback *core = &playback();
    connect(core, &MpvPlayback::activityChanged, this, &MpvWmpControl::onActivityChanged);
    connect(core, &MpvPlayback::failed, this, &MpvWmpControl::onFailed);
    connect(core, &MpvPlayback::mediaStarted, this, [this] { emit MediaChange(nullptr); });
    // The engine's tags are the items' places in the list.
    connect(core, &MpvPlayback::entryStarted, this, &MpvWmpControl::setCurrentItem);
    connect(core, &MpvPlayback::mediaLoaded, this, &MpvWmpControl::NewStream);
    connect(core, &MpvPlayback::mediaEnded, this, [this] { setState(MediaEnded); });
    connect(core, &MpvPlayback::queueEnded, this, [this] {
        // The handlers of the end's StatusChange still find the player at
        // MediaEnded, with the clip's end as its position; the stop follows.
        post([this] {
            if (m_state == MediaEnded)
                setState(Stopped);
        });
    });
}

MpvWmpControl::~MpvWmpControl() = default;

void MpvWmpControl::setURLWith(const QString &url, const HttpRequestOptions &request)
{
    m_url = url;
    m_urlRequest = request;
    m_playlist = QStringList{url};
    m_requests = {request};
    forgetFailures();
    if (url.trimmed().isEmpty()) {
        playback().stop();
        setCurrentItem(-1);
        return;
    }
    setCurrentItem(0);
    playback().open(url, 0, request);
}

void MpvWmpControl::close()
{
    forgetFailures();
    playback().stop();
    m_url.clear();
    m_urlRequest = {};
    m_playlist.clear();
    m_requests.clear();
    setCurrentItem(-1);
    setState(Undefined);
}

void MpvWmpControl::play()
{
    if (playback().activity() != MpvPlayback::Activity::Idle) {
        playback().setPaused(false);
        return;
    }
    // After a stop or the end of the list, the list plays again from its
    // start; a cleared list still has the source written to URL.
    const QStringList items = m_playlist.isEmpty() ? QStringList{m_url} : m_playlist;
    const std::vector<HttpRequestOptions> requests =
        m_playlist.isEmpty() ? std::vector<HttpRequestOptions>{m_urlRequest} : m_requests;
    if (items.first().trimmed().isEmpty())
        return;
    forgetFailures();
    setCurrentItem(0);
    playback().open(items.first(), 0, requests.front());
    for (qsizetype i = 1; i < items.size(); ++i)
        playback().append(items.at(i), int(i), requests.at(std::size_t(i)));
}

void MpvWmpControl::stop()
{
    ++m_sources;
    playback().stop();
}

void MpvWmpControl::pause()
{
    playback().setPaused(true);
}

double MpvWmpControl::currentPosition() const
{
    return playback().position();
}

void MpvWmpControl::setCurrentPosition(double seconds)
{
    playback().seek(seconds);
}

QString MpvWmpControl::currentPositionString() const
{
    switch (playback().activity()) {
    case MpvPlayback::Activity::Idle:
        // A clip that ended shows its end until the next start or stop.
        return playback().endedNaturally() ? wmpPositionText(currentPosition()) : QString();
    case MpvPlayback::Activity::Contacting:
        return {};
    default:
        return wmpPositionText(currentPosition());
    }
}

double MpvWmpControl::duration() const
{
    return playback().length();
}

void MpvWmpControl::setBufferingTime(int milliseconds)
{
    // How much the cache refills before playing on after running dry; the
    // start is not held back, so live channels show their first frame early.
    playback().engine().setProperty(mpvname::CachePauseWait, std::max(0, milliseconds) / 1000.0);
}

int MpvWmpControl::bufferingProgress() const
{
    return playback().bufferingPercent();
}

int MpvWmpControl::bitRate() const
{
    return playback().bitRate();
}

QString MpvWmpControl::mediaCollectionAdd(const QString &url)
{
    post([this] { emit MediaCollectionChange(); });
    return url;
}

void MpvWmpControl::playlistClear()
{
    // Clearing the list takes the medium that plays out of it too: it stops,
    // as the player's own list clearing does. URL keeps the source written
    // last, for a play() after it.
    m_playlist.clear();
    m_requests.clear();
    ++m_sources;
    playback().stop();
    setCurrentItem(-1);
    post([this] { emit CurrentPlaylistChange(kPlaylistCleared); });
}

void MpvWmpControl::playlistAppendItemWith(const QString &media, const HttpRequestOptions &request)
{
    m_playlist.append(media);
    m_requests.push_back(request);
    if (playback().activity() != MpvPlayback::Activity::Idle)
        playback().append(media, int(m_playlist.size() - 1), request);
    post([this] { emit CurrentPlaylistChange(kPlaylistAppended); });
}

QString MpvWmpControl::playlistItemInfo(int index, const QString &attribute) const
{
    if (index < 0 || index >= m_playlist.size())
        return {};
    if (attribute.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
        return mediaTitle(m_playlist.at(index));
    if (attribute.compare(QLatin1String("sourceURL"), Qt::CaseInsensitive) == 0)
        return m_playlist.at(index);
    return {};
}

void MpvWmpControl::setFullScreen(bool fullScreen)
{
    if (fullScreen)
        video().enterFullScreen();
    else
        video().leaveFullScreen();
}

void MpvWmpControl::setStretchToFit(bool stretch)
{
    m_stretch = stretch;
    playback().engine().setProperty(mpvname::KeepAspect, !stretch);
}

void MpvWmpControl::onActivityChanged(MpvPlayback::Activity previous,
                                      MpvPlayback::Activity current)
{
    using A = MpvPlayback::Activity;
    switch (current) {
    case A::Idle:
        // A clip that ended keeps saying so until the next one starts.
        if (m_state != MediaEnded)
            setState(Stopped);
        break;
    case A::Contacting:
        setState(Transitioning);
        break;
    case A::Buffering:
        setState(BufferingState);
        break;
    case A::Playing:
        setState(Playing);
        break;
    case A::Paused:
        setState(Paused);
        break;
    }
    // The playback reports changes only, so previous and current differ.
    if (current == A::Buffering)
        post([this] { emit Buffering(true); });
    else if (previous == A::Buffering)
        post([this] { emit Buffering(false); });
}

void MpvWmpControl::forgetFailures()
{
    ++m_sources;
    m_error = 0;
    m_failure.reset();
}

void MpvWmpControl::onFailed(MediaFailure failure, int item)
{
    post([this, failure, item, sources = m_sources] {
        if (sources != m_sources)
            return;
        m_error = wmpErrorCode(failure);
        m_failure = ItemFailure{failure, std::max(item, 0)};
        emit Error();
        emit MediaError(nullptr);
    });
}

void MpvWmpControl::setCurrentItem(int item)
{
    if (item == m_currentItem)
        return;
    m_currentItem = item;
    post([this, item] { emit CurrentItemChange(item); });
}

void MpvWmpControl::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    post([this] { emit StatusChange(); });
}

} // namespace kestova
