#include "engine/MpvPlayback.h"

#include "engine/EngineLog.h"
#include "engine/HeldConnections.h"
#include "engine/MpvDemuxerCache.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvNetworkTimeouts.h"
#include "engine/MpvProperties.h"
#include "engine/MpvRequestOptions.h"

#include <QMetaEnum>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>

namespace kestova {

namespace {

// How long a load waits for the video widget's render context before it
// plays without video (a widget that is never shown).
constexpr int kRenderWaitMs = 1000;
// How long after its load a medium whose rate cannot be measured (no byte
// position reaches the input meter) still counts as contacting.
constexpr int kRateWaitMs = 1000;
// How long the core may idle, while neither paused nor waiting for the
// cache, before that counts as buffering: it idles for an instant at the
// end of every clip, just before the file ends.
constexpr int kStallMs = 400;

// Options for network sources: trust the streams a container declares
// instead of reading seconds of a live stream to describe them.
constexpr char kShortProbe[] = "demuxer-lavf-probe-info=nostreams";
constexpr char kNoVideo[] = "vid=no";
constexpr char kCacheOn[] = "cache=yes";

// The first video track of a track list that is a real picture stream.
qint64 firstVideoTrack(const QVariantList &tracks)
{
    for (const QVariant &track : tracks) {
        const QVariantMap t = track.toMap();
        if (t.value(QLatin1String(mpvname::TrackType)).toString()
                == QLatin1String(mpvname::TrackTypeVideo)
            && !t.value(QLatin1String(mpvname::TrackAlbumArt)).toBool())
            return t.value(QLatin1String(mpvname::TrackId)).toLongLong();
    }
    return 0;
}

} // namespace

MpvPlayback::MpvPlayback(std::shared_ptr<MpvHandleManager> handle, QObject *parent)
    : QObject(parent), m_engine(std::move(handle))
{
    m_clock.start();
    connect(&m_failures, &MpvFailureWatch::classified, this, &MpvPlayback::onClassified);
    m_renderWait.setSingleShot(true);
    m_renderWait.setInterval(kRenderWaitMs);
    connect(&m_renderWait, &QTimer::timeout, this, [this] { flushDeferredLoads(false); });
    m_rateWait.setSingleShot(true);
    m_rateWait.setInterval(kRateWaitMs);
    connect(&m_rateWait, &QTimer::timeout, this, &MpvPlayback::rateReady);
    m_stallWait.setSingleShot(true);
    m_stallWait.setInterval(kStallMs);
    connect(&m_stallWait, &QTimer::timeout, this, [this] {
        m_stalled = true;
        updateActivity();
    });
    m_openingDeadline.setSingleShot(true);
    m_openingDeadline.setInterval(networktimeout::openingDeadlineMs(m_engine.config().networkTimeoutSeconds));
    connect(&m_openingDeadline, &QTimer::timeout, this, &MpvPlayback::openingTimedOut);
    connect(&m_engine, &MpvEngine::renderContextChanged, this,
            &MpvPlayback::onRenderContextChanged);
    connect(&m_engine, &MpvEngine::startFile, this, &MpvPlayback::onStartFile);
    connect(&m_engine, &MpvEngine::fileLoaded, this, &MpvPlayback::onFileLoaded);
    connect(&m_engine, &MpvEngine::playbackRestart, this, &MpvPlayback::onPlaybackRestart);
    connect(&m_engine, &MpvEngine::endFile, this, &MpvPlayback::onEndFile);
    connect(&m_engine, &MpvEngine::idle, this, &MpvPlayback::onIdle);
    connect(&m_engine, &MpvEngine::propertyChanged, this, &MpvPlayback::onPropertyChanged);
    connect(&m_engine, &MpvEngine::logMessage, &m_failures, &MpvFailureWatch::addLogLine);
}

MpvPlayback::~MpvPlayback() = default;

QStringList MpvPlayback::loadArguments(const PendingLoad &load, bool withVideo) const
{
    const bool held = !load.held.isEmpty();
    QStringList args{QString::fromLatin1(mpvname::LoadFile), held ? load.held : load.decision.target,
                     QString::fromLatin1(load.mode)};
    // Per-file options share one argument, comma-separated.
    QStringList options;
    if (load.decision.network && m_engine.config().shortNetworkProbe)
        options << QString::fromLatin1(kShortProbe);
    if (load.decision.network)
        options << liveDemuxerCacheOptions();
    // libmpv caches network streams alone by default, and the engine's own
    // protocol is none to it: the held stream reads ahead as the source
    // would have.
    if (held)
        options << QString::fromLatin1(kCacheOn);
    if (!withVideo)
        options << QString::fromLatin1(kNoVideo);
    // Per-file: the next entry starts from libmpv's defaults again.
    if (load.decision.network && !held)
        options << mpvRequestFileOptions(load.request);
    if (!options.isEmpty())
        args << options.join(QLatin1Char(','));
    return args;
}

bool MpvPlayback::open(const QString &source, int tag, const HttpRequestOptions &request)
{
    m_failures.cancel();
    m_endedNaturally = false;
    m_endedLength.reset();
    // Entries of earlier sources are no longer ours to report.
    ++m_generation;
    m_entryTags.clear();
    m_currentTag = -1;
    m_redirects.reset();
    const MediaSourceDecision decision = m_policy.check(source);
    if (!decision.allowed) {
        refuse(decision.reason, tag, decision.failure);
        return false;
    }
    // Writing a source starts playback, also after a pause.
    m_engine.setProperty(mpvname::Pause, false);
    m_paused = false;
    m_deferredLoads.clear();
    resetMedium(true);
    if (!load({decision, mpvname::Replace, tag, m_generation, request, takeHeld(decision, request)})) {
        refuse(QStringLiteral("the player could not take the source"), tag);
        return false;
    }
    ++m_loadsInFlight;
    updateActivity();
    return true;
}

bool MpvPlayback::append(const QString &source, int tag, const HttpRequestOptions &request)
{
    const MediaSourceDecision decision = m_policy.check(source);
    if (!decision.allowed) {
        qCDebug(lcEngine).noquote() << objectName() << "queued source refused:"
                                    << decision.reason;
        return false;
    }
    // A source before it may have failed, and the engine gone idle, before
    // this one arrived: then this one plays, as the queue would have had it.
    // A queued source opens once those before it have ended, long after a
    // held answer's bound: it never takes one.
    return load({decision, mpvname::AppendPlay, tag, m_generation, request});
}

QString MpvPlayback::takeHeld(const MediaSourceDecision &decision, const HttpRequestOptions &request)
{
    HeldConnections *held = m_engine.config().held;
    if (!held || !decision.network)
        return {};
    return held->take(decision.target, request);
}

bool MpvPlayback::load(PendingLoad load)
{
    if (!m_engine.ensureStarted())
        return false;
    if (m_engine.rendersVideo() && !m_engine.hasRenderContext()) {
        qCDebug(lcEngine).noquote() << objectName() << "load waits for the render context:"
                                    << load.decision.target;
        m_deferredLoads.push_back(std::move(load));
        if (!m_renderWait.isActive())
            m_renderWait.start();
        return true;
    }
    return send(load, true);
}

bool MpvPlayback::send(const PendingLoad &load, bool withVideo)
{
    qCDebug(lcEngine).noquote() << objectName() << "load" << load.mode << load.decision.target
                                << (load.held.isEmpty() ? QString() : QStringLiteral("held as ") + load.held)
                                << (withVideo ? "" : "(without video)");
    const bool network = load.decision.network;
    const QString loaded = load.held.isEmpty() ? load.decision.target : load.held;
    const bool replaces = qstrcmp(load.mode, mpvname::Replace) == 0;
    const quint64 medium = m_medium;
    const EntryTag entry{load.tag, load.generation};
    auto taken = [this, network, replaces, medium, entry, target = loaded](int error,
                                                                                       const QVariant &result) {
        if (error < 0) {
            qCDebug(lcEngine).noquote()
                << objectName() << "load failed:" << m_engine.errorString(error);
            if (replaces && medium == m_medium)
                refuse(QStringLiteral("the player could not take the source"), entry.tag);
            return;
        }
        const qint64 id =
            result.toMap().value(QLatin1String(mpvname::PlaylistEntryId)).toLongLong();
        m_networkEntries.insert(id, network);
        m_entryTags.insert(id, entry);
        m_failures.entryTarget(id, target);
        if (id == m_entryId) {
            // Its START_FILE came first.
            m_network = network;
            entryKnown(entry);
        }
    };
    return m_engine.command(loadArguments(load, withVideo), std::move(taken));
}

void MpvPlayback::flushDeferredLoads(bool withVideo)
{
    m_renderWait.stop();
    for (const PendingLoad &load : std::exchange(m_deferredLoads, {}))
        send(load, withVideo);
}

void MpvPlayback::onRenderContextChanged(bool available)
{
    if (!available)
        return;
    if (!m_deferredLoads.empty())
        flushDeferredLoads(true);
    else
        restoreVideo();
}

void MpvPlayback::restoreVideo()
{
    // The engine drops a file's video when the render context it used goes
    // away (the video widget was destroyed). Whichever comes first, the drop
    // or the new context, the video is selected again once both happened.
    const auto wanted = [this] {
        return m_loaded && !m_engine.cache().voConfigured && m_engine.hasRenderContext();
    };
    if (!wanted() || m_restoringVideo)
        return;
    m_restoringVideo = true;
    const quint64 medium = m_medium;
    auto reselect = [this, medium, wanted](int error, const QVariant &tracks) {
        m_restoringVideo = false;
        const qint64 id = error < 0 ? 0 : firstVideoTrack(tracks.toList());
        if (medium != m_medium || id <= 0 || !wanted())
            return;
        qCDebug(lcEngine).noquote() << objectName() << "video track" << id << "selected again";
        m_engine.setProperty(mpvname::Vid, false);
        m_engine.setProperty(mpvname::Vid, id);
    };
    if (!m_engine.getProperty(mpvname::TrackList, std::move(reselect)))
        m_restoringVideo = false;
}

void MpvPlayback::clearQueue()
{
    if (m_engine.isStarted())
        m_engine.command({QString::fromLatin1(mpvname::PlaylistClear)});
}

void MpvPlayback::stop()
{
    m_failures.cancel();
    m_deferredLoads.clear();
    m_renderWait.stop();
    m_endedNaturally = false;
    m_endedLength.reset();
    if (m_engine.isStarted())
        m_engine.command({QString::fromLatin1(mpvname::Stop)});
    m_loadsInFlight = 0;
    m_networkEntries.clear();
    ++m_generation;
    m_entryTags.clear();
    m_currentTag = -1;
    resetMedium(false);
    updateActivity();
}

void MpvPlayback::setPaused(bool paused)
{
    m_engine.setProperty(mpvname::Pause, paused);
    if (!m_engine.isStarted())
        return;
    m_paused = paused;
    updateActivity();
}

void MpvPlayback::seek(double seconds)
{
    if (!m_loaded || !m_engine.cache().seekable)
        return; // a live stream "seeks" successfully and only logs
    m_engine.command({QString::fromLatin1(mpvname::Seek), QString::number(std::max(0.0, seconds)),
                      QString::fromLatin1(mpvname::Absolute)});
}

bool MpvPlayback::isLive() const
{
    // A live stream has no size; its "duration" in the engine only grows.
    return m_network && m_sizeKnown && !m_hasSize;
}

double MpvPlayback::position() const
{
    if (m_endedLength)
        return *m_endedLength;
    if (!m_loaded)
        return 0;
    return std::max(0.0, m_engine.cache().timePos.value_or(0));
}

double MpvPlayback::length() const
{
    if (m_endedLength)
        return *m_endedLength;
    if (!m_loaded || !m_sizeKnown || isLive())
        return 0;
    return std::max(0.0, m_engine.cache().duration.value_or(0));
}

int MpvPlayback::bufferingPercent() const
{
    switch (m_activity) {
    case Activity::Contacting:
        return 0;
    case Activity::Buffering:
        return std::clamp(m_engine.cache().cacheBufferingState, 0, 99);
    default:
        return 100;
    }
}

int MpvPlayback::bitRate() const
{
    if (!m_loaded)
        return 0;
    // The streams' own rates are known only from keyframes some way apart;
    // until then a file's size over its length, or for a live stream the
    // rate its bytes arrive at, stands in.
    const MpvPropertyCache &cache = m_engine.cache();
    BitRateReadings r;
    r.hasVideo = !cache.videoCodec.isEmpty();
    r.hasAudio = !cache.audioCodec.isEmpty();
    r.videoBitrate = cache.videoBitrate;
    r.audioBitrate = cache.audioBitrate;
    r.declared = m_declaredRates;
    const double seconds = cache.duration.value_or(0);
    if (m_hasSize && !isLive() && m_fileSize > 0 && seconds > 0)
        r.fileBitsPerSecond = double(m_fileSize) * 8.0 / seconds;
    r.inputBitsPerSecond = m_inputRate.bitsPerSecond(m_clock.elapsed());
    r.inputSettled = m_inputRate.settled(m_clock.elapsed());
    r.cacheBitsPerSecond = cache.cacheSpeed * 8.0;
    return estimateBitRate(r);
}

void MpvPlayback::refuse(const QString &reason, int tag, MediaFailure failure)
{
    qCDebug(lcEngine).noquote() << objectName() << "source refused:" << reason;
    // Nothing of the refused source reaches the engine; what played stops.
    stop();
    // Reported unless another source was opened meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, failure, tag, generation = m_generation] {
            if (generation == m_generation)
                emit failed(failure, tag);
        },
        Qt::QueuedConnection);
}

void MpvPlayback::onStartFile(qint64 entryId)
{
    // An entry that was not asked for and starts once playback stopped: the
    // engine had already moved on to what a refused playlist brought.
    if (!m_active && m_loadsInFlight == 0 && !m_networkEntries.contains(entryId)
        && !m_redirects.network(entryId)) {
        qCDebug(lcEngine).noquote() << objectName() << "entry" << entryId << "started after a stop: ignored";
        return;
    }
    m_loadsInFlight = std::max(0, m_loadsInFlight - 1);
    m_failures.entryStarted(entryId);
    resetMedium(true);
    m_endedNaturally = false;
    m_endedLength.reset();
    m_inputRate.reset(m_clock.elapsed());
    m_entryId = entryId;
    // An entry a playlist brought is a network source as the playlist was.
    const std::optional<bool> brought = m_redirects.network(entryId);
    if (brought && !m_networkEntries.contains(entryId))
        m_failures.entryBrought(entryId);
    m_network = m_networkEntries.contains(entryId) ? m_networkEntries.value(entryId) : brought.value_or(false);
    // A network entry that does not open in time is given up, whatever its
    // protocol (some bound nothing themselves) and also when a stream's own
    // playlist leads back to itself and keeps the engine opening for ever.
    if (m_openingDeadline.interval() > 0)
        m_openingDeadline.start();
    updateActivity();
    // An entry a playlist brought plays the source that playlist was given as.
    if (const auto entry = m_entryTags.constFind(m_redirects.givenEntry(entryId)); entry != m_entryTags.cend())
        entryKnown(*entry);
    emit mediaStarted();
}

void MpvPlayback::entryKnown(const EntryTag &entry)
{
    if (entry.generation != m_generation || entry.tag == m_currentTag)
        return;
    m_currentTag = entry.tag;
    qCDebug(lcEngine).noquote() << objectName() << "source" << entry.tag << "started";
    emit entryStarted(entry.tag);
}

int MpvPlayback::tagOf(qint64 entryId) const
{
    const auto entry = m_entryTags.constFind(m_redirects.givenEntry(entryId));
    return entry != m_entryTags.cend() && entry->generation == m_generation ? entry->tag : std::max(m_currentTag, 0);
}

void MpvPlayback::openingTimedOut()
{
    // Whether the entry is a network source may have come with the load's
    // reply, after its start.
    if (!m_active || m_loaded || !m_network)
        return;
    qCDebug(lcEngine).noquote() << objectName() << "the source has not opened within the network time-out";
    m_abandonedEntry = m_entryId;
    beginFailure(MPV_ERROR_LOADING_FAILED, false, false, m_entryId, true);
    // The entry ends as a failed one does: the next queued source starts,
    // or the player stops.
    m_engine.command({QString::fromLatin1(mpvname::PlaylistNext), QString::fromLatin1(mpvname::Force)});
}

void MpvPlayback::onFileLoaded()
{
    m_loaded = true;
    m_openingDeadline.stop();
    const quint64 medium = m_medium;
    m_engine.getProperty(mpvname::FileSize, [this, medium](int error, const QVariant &size) {
        if (medium != m_medium)
            return;
        m_sizeKnown = true;
        m_hasSize = error >= 0;
        m_fileSize = m_hasSize ? size.toLongLong() : 0;
        if (m_network && m_hasSize)
            restoreOnDemandDemuxerCache(m_engine);
        updateActivity();
    });
    m_engine.getProperty(mpvname::TrackList, [this, medium](int error, const QVariant &tracks) {
        if (medium == m_medium && error >= 0)
            m_declaredRates = declaredBitRates(tracks.toList());
    });
    // The players read the rate the moment the medium counts as loaded. At
    // the load libmpv knows no byte position of it yet, and its own input
    // figure counts the container's first bytes over a second or more: the
    // medium counts as loaded once its rate can be told (rateReady).
    m_rateWait.start();
    updateActivity();
    emit mediaLoaded();
}

void MpvPlayback::rateReady()
{
    m_rateWait.stop();
    m_rateReady = true;
    updateActivity();
}

void MpvPlayback::onPlaybackRestart()
{
    m_restartSeen = true;
    m_rateWait.stop();
    m_rateReady = true; // it plays: its first figure is read now in any case
    watchForStall();
    updateActivity();
}

void MpvPlayback::firstFrameReady(quint64 medium)
{
    if (medium != m_medium || !m_active || m_firstFrame)
        return;
    qCDebug(lcEngine).noquote() << objectName() << "first frame";
    m_firstFrame = true;
    m_rateWait.stop();
    m_rateReady = true; // it plays: its first figure is read now in any case
    updateActivity();
}

void MpvPlayback::onEndFile(int reason, int error, qint64 entryId, qint64 insertId, int insertCount)
{
    if (reason == MPV_END_FILE_REASON_REDIRECT
        && !m_redirects.redirected(entryId, insertId, insertCount, m_network)) {
        // A playlist that leads back to itself, or too deep: nothing of it
        // is read any more.
        refuse(QStringLiteral("playlists nested %1 deep or read %2 times for one source")
                   .arg(m_redirects.depth(entryId) + 1)
                   .arg(m_redirects.loads()),
               tagOf(entryId), MediaFailure::NotFound);
        return;
    }
    const bool started = m_restartSeen;
    const bool live = isLive();
    // The entry given up for not opening was reported already, however the
    // engine ends it.
    if (entryId == m_abandonedEntry)
        reason = MPV_END_FILE_REASON_STOP;
    const double endPosition = length() > 0 ? length() : position();
    m_networkEntries.remove(entryId);
    resetMedium(m_loadsInFlight > 0); // active until the next entry starts, if any
    // A medium that played and then ran out while its sound could not be
    // played (no usable sound device) reached its end all the same.
    const bool endOfFile = reason == MPV_END_FILE_REASON_EOF
                           || (reason == MPV_END_FILE_REASON_ERROR
                               && error == MPV_ERROR_AO_INIT_FAILED && started);
    if (endOfFile) {
        if (m_network && live && started) {
            beginFailure(0, true, true, entryId);
        } else {
            m_endedNaturally = true;
            m_endedLength = endPosition;
            emit mediaEnded();
        }
    } else if (reason == MPV_END_FILE_REASON_ERROR) {
        beginFailure(error, false, started, entryId);
    }
    // Other reasons (stop, quit, redirect) were asked for: nothing to report.
    updateActivity();
}

void MpvPlayback::beginFailure(int error, bool endedAtEof, bool started, qint64 entryId, bool openingTimedOut)
{
    PlaybackFailure failure;
    failure.entryId = entryId;
    failure.openingTimedOut = openingTimedOut;
    failure.endError = error;
    failure.endedAtEof = endedAtEof;
    failure.playbackStarted = started;
    failure.network = m_network;
    failure.networkTimeout = m_engine.config().networkTimeoutSeconds;
    m_failures.failed(std::move(failure));
}

void MpvPlayback::onClassified(MediaFailure failure, const PlaybackFailure &evidence)
{
    // The failed entry's own tag: the engine may have started the next
    // queued source while the failure waited to be classed.
    const int tag = tagOf(evidence.entryId);
    qCDebug(lcEngine).noquote().nospace()
        << objectName() << " failure: " << mediaFailureName(failure) << " (source " << tag << ", end error "
        << evidence.endError << ", " << evidence.logLines.size() << " log lines)";
    emit failed(failure, tag);
}

void MpvPlayback::resetMedium(bool active)
{
    m_stallWait.stop();
    m_openingDeadline.stop();
    m_stalled = false;
    ++m_medium;
    m_active = active;
    m_loaded = false;
    m_restartSeen = false;
    m_firstFrame = false;
    m_sizeKnown = false;
    m_hasSize = false;
    m_rateReady = false;
    m_rateWait.stop();
    m_fileSize = 0;
    m_declaredRates = {};
    if (!active)
        m_inputRate.clear();
}

void MpvPlayback::onIdle()
{
    if (m_loadsInFlight > 0)
        return; // an IDLE from before the latest load
    resetMedium(false);
    updateActivity();
    if (m_endedNaturally) {
        m_endedNaturally = false;
        emit queueEnded();
    }
}

void MpvPlayback::onPropertyChanged(MpvProperty property)
{
    const MpvPropertyCache &cache = m_engine.cache();
    switch (property) {
    case MpvProperty::Pause:
        m_paused = cache.pause;
        watchForStall();
        updateActivity();
        break;
    case MpvProperty::PausedForCache:
    case MpvProperty::CoreIdle:
        watchForStall();
        updateActivity();
        break;
    case MpvProperty::StreamPos:
        if (m_active && cache.streamPos)
            m_inputRate.addSample(m_clock.elapsed(), qint64(*cache.streamPos));
        if (m_loaded && !m_rateReady && m_inputRate.settled(m_clock.elapsed()))
            rateReady();
        break;
    case MpvProperty::VoConfigured:
        if (!cache.voConfigured)
            restoreVideo();
        break;
    case MpvProperty::CacheBufferingState:
        if (m_activity == Activity::Buffering)
            emit bufferingProgress(bufferingPercent());
        break;
    default:
        break;
    }
}

void MpvPlayback::watchForStall()
{
    const MpvPropertyCache &cache = m_engine.cache();
    const bool idleAlone = m_restartSeen && cache.coreIdle && !cache.pause && !cache.pausedForCache;
    if (!idleAlone) {
        m_stallWait.stop();
        m_stalled = false;
    } else if (!m_stalled && !m_stallWait.isActive()) {
        m_stallWait.start();
    }
}

void MpvPlayback::updateActivity()
{
    const MpvPropertyCache &cache = m_engine.cache();
    Activity now = Activity::Idle;
    if (m_active) {
        // A first frame tells the medium loaded too: libmpv's own event may
        // still wait in its queue.
        if ((!m_loaded && !m_firstFrame) || !m_rateReady)
            now = Activity::Contacting;
        else if (m_paused)
            now = Activity::Paused;
        // Playing once the file's size has told a file from a live stream,
        // so its length is known the moment it plays.
        else if ((!m_restartSeen && !m_firstFrame) || !m_sizeKnown || cache.pausedForCache
                 || (cache.coreIdle && m_stalled))
            now = Activity::Buffering;
        else
            now = Activity::Playing;
    }
    if (now == m_activity)
        return;
    // A medium that counted as contacting until its rate could be told may
    // have started already: it is reported buffering first, as every medium is.
    if (m_activity == Activity::Contacting && now == Activity::Playing)
        announceActivity(Activity::Buffering);
    announceActivity(now);
}

void MpvPlayback::announceActivity(Activity now)
{
    const Activity previous = std::exchange(m_activity, now);
    const QMetaEnum names = QMetaEnum::fromType<Activity>();
    qCDebug(lcEngine).noquote() << objectName() << "activity" << names.valueToKey(int(previous))
                                << "->" << names.valueToKey(int(now));
    emit activityChanged(previous, now);
    if (now == Activity::Buffering)
        emit bufferingProgress(bufferingPercent());
}

} // namespace kestova
