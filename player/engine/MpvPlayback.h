#pragma once

#include "engine/MediaFailure.h"
#include "engine/MpvBitRate.h"
#include "engine/MediaSourcePolicy.h"
#include "engine/MpvEngine.h"
#include "engine/MpvFailureWatch.h"
#include "engine/HttpRequestOptions.h"
#include "engine/PlaylistRedirects.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace kestova {

// The playback state both player facades are built on: one engine, the
// source check, what is playing now, and the engine's events turned into
// "contacting / buffering / playing", failures with their class, and the
// natural end of a medium and of the whole queue.
//
// Which engine event moves what:
//   open()                      -> Contacting (until the file is loaded and
//                                  its rate can be told: the input meter
//                                  measures over its samples, the medium
//                                  plays, or a second has passed)
//   FILE_LOADED                 -> Buffering until the first PLAYBACK_RESTART
//   PLAYBACK_RESTART, or the
//     entry's first frame     -> Playing (unless paused or waiting for data):
//                                  the picture counts from its first frame,
//                                  though libmpv's playback restart waits for
//                                  the sound's start as well (a sound that
//                                  starts later than the picture, a sound
//                                  output slow to open)
//   paused-for-cache            -> Buffering while waiting for data
//   core-idle alone             -> Buffering once it has lasted a moment (the
//                                  core also idles for the last instant of
//                                  every clip, right before its END_FILE)
//   pause                       -> Paused
//   END_FILE eof                -> mediaEnded(); IDLE after it -> queueEnded()
//                                  (so is an end with "no sound device" after
//                                  the medium had played)
//   END_FILE eof on a live
//     stream, END_FILE error    -> failed(), classified a moment later so that
//                                  the log lines that trail the event count
//   START_FILE                  -> entryStarted() with the tag the source was
//                                  given, once the entry is known as ours
//   stop() / open() / IDLE      -> Idle; an end the program asked for raises
//                                  neither mediaEnded() nor failed()
//   END_FILE redirect           -> the entry was a playlist; its entries play
//                                  on, unless playlists nest deeper or were
//                                  read more often since open() than
//                                  PlaylistRedirects allows: then failed()
//                                  (NotFound) and nothing more is read
//   a network entry still not
//     loaded a little after the
//     network time-out          -> failed() (TimedOut), and the engine moves
//                                  on as it does after a failed entry (a
//                                  stream's own playlist that leads back to
//                                  itself keeps the engine opening for ever)
// Where video goes through a GL widget, a load waits (at most a second) for
// the widget's render context, and a new render context (the widget was
// made again) brings the video of the current file back.
//
// Every reading (position, length, buffering, bit rate) comes from the
// engine's cache of observed properties; the one-off values a decision needs
// (the file's size, the tracks) are asked for asynchronously.
class MpvPlayback : public QObject
{
    Q_OBJECT
public:
    enum class Activity { Idle, Contacting, Buffering, Playing, Paused };
    Q_ENUM(Activity)

    explicit MpvPlayback(std::shared_ptr<MpvHandleManager> handle, QObject *parent = nullptr);
    ~MpvPlayback() override;

    MpvEngine &engine() { return m_engine; }
    const MpvEngine &engine() const { return m_engine; }
    MediaSourcePolicy &policy() { return m_policy; }

    // Replaces whatever plays (and whatever was queued) with the source. A
    // refused source stops the current medium, loads nothing and reports
    // failed() (UnrecognisedFormat) from the event loop; the result says
    // whether the source was taken. The tag names the source in
    // entryStarted() and failed(): a facade's playlist item. The request
    // options hold for this source alone.
    bool open(const QString &source, int tag = 0, const HttpRequestOptions &request = {});
    // How long a network entry may take from its start to being loaded;
    // 0: no bound.
    int openingDeadlineMs() const { return m_openingDeadline.interval(); }
    // Queues a source after the current one; refused sources are skipped.
    bool append(const QString &source, int tag = 0, const HttpRequestOptions &request = {});
    void clearQueue();
    void stop();
    void setPaused(bool paused);
    void seek(double seconds);

    Activity activity() const { return m_activity; }
    // Seconds, 0 when nothing is loaded. A clip that played to its natural
    // end holds its end: position and length both give its length until the
    // next source or stop.
    double position() const;
    double length() const;          // seconds, 0 for live or unknown
    bool endedNaturally() const { return m_endedLength.has_value(); }
    // The tag of the source the engine has started last since the latest
    // open(); -1 before it has started one.
    int currentTag() const { return m_currentTag; }
    int bufferingPercent() const;   // 100 when nothing is being waited for
    // The number of the entry now playing, for the video output to name the
    // entry its first frame came for (firstFrameReady).
    quint64 mediumNumber() const { return m_medium; }
    // The first frame of the entry of that number is drawn (or taken under
    // whatever covers the video): it plays from here. A number of an
    // earlier entry counts for nothing.
    void firstFrameReady(quint64 medium);
    // Bits per second (MpvBitRate's estimate), 0 when nothing is loaded.
    int bitRate() const;

Q_SIGNALS:
    void activityChanged(kestova::MpvPlayback::Activity previous,
                         kestova::MpvPlayback::Activity current);
    void bufferingProgress(int percent);
    void mediaStarted();
    // The engine started the source of that tag (the one open() gave, or a
    // queued one after it); not raised for sources of an earlier open().
    void entryStarted(int tag);
    void mediaLoaded();
    // tag: the source that failed, which need not be the current one: the
    // engine moves on to the next queued source before a failure is classed.
    void failed(kestova::MediaFailure failure, int tag);
    void mediaEnded();
    void queueEnded();

private:
    // A source to load, and how: "replace" or "append"; with its tag and
    // the open() it belongs to.
    struct PendingLoad
    {
        MediaSourceDecision decision;
        const char *mode;
        int tag = 0;
        quint64 generation = 0;
        HttpRequestOptions request;
        // A held answer of the source taken at the load: the engine's own
        // protocol address that reads it; empty: libmpv opens the source.
        QString held;
    };
    // What a loaded entry was: its tag, of which open().
    struct EntryTag
    {
        int tag = 0;
        quint64 generation = 0;
    };

    void onStartFile(qint64 entryId);
    void onFileLoaded();
    void onPlaybackRestart();
    void onEndFile(int reason, int error, qint64 entryId, qint64 insertId, int insertCount);
    // The entry now playing is known as ours: its tag becomes current.
    void entryKnown(const EntryTag &entry);
    // The tag of the source the entry plays (of a playlist's entry, the
    // source the playlist was given as); the current one when unknown.
    int tagOf(qint64 entryId) const;
    void onIdle();
    void onPropertyChanged(MpvProperty property);
    void watchForStall();
    void openingTimedOut();
    void beginFailure(int error, bool endedAtEof, bool started, qint64 entryId, bool openingTimedOut = false);
    void onClassified(MediaFailure failure, const PlaybackFailure &evidence);
    void refuse(const QString &reason, int tag, MediaFailure failure = MediaFailure::UnrecognisedFormat);
    // A new entry (active) or none (inactive): nothing loaded or shown yet.
    void resetMedium(bool active);
    void updateActivity();
    void announceActivity(Activity now);
    void rateReady();
    bool isLive() const;
    QStringList loadArguments(const PendingLoad &load, bool withVideo) const;
    bool load(PendingLoad load);
    // The held answer for a source, if any (see HeldConnections::take).
    QString takeHeld(const MediaSourceDecision &decision, const HttpRequestOptions &request);
    bool send(const PendingLoad &load, bool withVideo);
    void flushDeferredLoads(bool withVideo);
    void onRenderContextChanged(bool available);
    void restoreVideo();

    MpvEngine m_engine;
    MediaSourcePolicy m_policy;
    Activity m_activity = Activity::Idle;

    int m_loadsInFlight = 0;   // loads asked for whose START_FILE has not come
    bool m_active = false;     // a medium is loading or loaded
    bool m_loaded = false;
    bool m_restartSeen = false;
    bool m_firstFrame = false; // the entry's first frame came
    bool m_paused = false;     // asked for, until the engine reports it
    bool m_sizeKnown = false;  // the loaded file's size is known
    bool m_hasSize = false;    // ... and it has one (a live stream has none)
    bool m_rateReady = false;  // the loaded medium's rate can be told
    qint64 m_fileSize = 0;
    DeclaredBitRates m_declaredRates; // the loaded file's
    bool m_restoringVideo = false;
    bool m_network = false;
    bool m_endedNaturally = false;
    bool m_stalled = false;    // the core has idled for longer than a moment
    std::optional<double> m_endedLength; // the clip that ended naturally
    quint64 m_medium = 0;      // counts entries, so late replies can tell theirs
    qint64 m_entryId = 0;      // the playlist entry now playing
    QHash<qint64, bool> m_networkEntries; // loaded entries: is it a network source
    QHash<qint64, EntryTag> m_entryTags;  // entries of the latest open(), by id
    quint64 m_generation = 0;  // counts open() calls
    int m_currentTag = -1;
    MpvFailureWatch m_failures;
    PlaylistRedirects m_redirects; // since the last open()
    QElapsedTimer m_clock;
    InputRateMeter m_inputRate;

    // Where video is rendered, loads wait for the video widget's render
    // context: a video chain started without one is dropped for the file.
    std::vector<PendingLoad> m_deferredLoads;
    QTimer m_renderWait;
    QTimer m_stallWait;
    QTimer m_rateWait;         // from the load until the rate can be told at the latest
    QTimer m_openingDeadline; // from an entry's start until it is loaded
    qint64 m_abandonedEntry = 0; // the entry given up for not opening
};

} // namespace kestova
