#pragma once

#include "engine/MediaFailure.h"
#include "engine/MpvFailureClassifier.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>

namespace kestova {

// The evidence for a failure of a playlist entry: libmpv's warning and error
// lines of that entry and the time it took. A failure waits a moment before
// it is classified, so that the lines trailing libmpv's END_FILE (an HTTP
// 500 leaves one) count.
//
// libmpv delivers its log lines after its other events, so with queued
// sources the engine may report the next entries started (and failed)
// before the lines of the first arrive. The lines are told apart by the
// "Playing: <source>" line libmpv writes (at info level) as each entry of
// a longer playlist starts: lines belong to the entry whose line came last,
// or to the first entry of the list before any came. An entry a playlist
// brought has an address the program never gave: the first such entry
// without its line takes a "Playing:" line that names no known source.
class MpvFailureWatch final : public QObject
{
    Q_OBJECT
public:
    MpvFailureWatch();

    // A playlist entry starts (START_FILE).
    void entryStarted(qint64 entryId);
    // The entry's source as it was given to libmpv (known from the load's
    // reply, which may come before or after its START_FILE).
    void entryTarget(qint64 entryId, const QString &target);
    // The started entry is one a playlist brought (its address is unknown).
    void entryBrought(qint64 entryId);
    void addLogLine(const QString &prefix, const QString &level, const QString &text);

    // The entry failure.entryId failed: what the playback knows; its lines
    // and the time since it started are added here.
    void failed(PlaybackFailure failure);
    // A stop or a new source: every failure waiting is dropped.
    void cancel();

Q_SIGNALS:
    void classified(kestova::MediaFailure failure, const kestova::PlaybackFailure &evidence);

private:
    struct Entry
    {
        qint64 id = 0;
        QString target;
        bool marked = false; // its "Playing:" line came
        bool brought = false; // a playlist brought it: no target known
        QStringList lines;
        QElapsedTimer since;
    };
    Entry *entry(qint64 id);
    // Classifies the failures waiting, oldest first; all of them, or only
    // those of entries whose lines are complete (the log moved past them).
    void report(bool all);
    void forgetDone();

    std::deque<Entry> m_entries; // started since the last cancel, oldest first
    QHash<qint64, QString> m_targets;
    qint64 m_owner = 0; // the entry the log lines belong to; 0 before the first
    std::deque<PlaybackFailure> m_failures;
    QTimer m_delay;
};

} // namespace kestova
