#pragma once

#include "engine/MediaFailure.h"
#include "engine/MpvFailureClassifier.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace kestova {

// The evidence for a failure of the entry now playing: libmpv's warning and
// error lines since it started and the time it has taken. A failure waits a
// moment before it is classified, so that the lines trailing libmpv's
// END_FILE (an HTTP 500 leaves one) count.
class MpvFailureWatch final : public QObject
{
    Q_OBJECT
public:
    MpvFailureWatch();

    // A new entry starts: a failure still waiting is classified first.
    void entryStarted();
    void addLogLine(const QString &prefix, const QString &level, const QString &text);

    // The entry failed: what the playback knows; the lines and the time
    // since the start are added here.
    void failed(PlaybackFailure failure);
    // A stop or a new source: the failure waiting is dropped.
    void cancel();

Q_SIGNALS:
    void classified(kestova::MediaFailure failure, const kestova::PlaybackFailure &evidence);

private:
    void report();

    QStringList m_lines;
    QElapsedTimer m_sinceStart;
    std::optional<PlaybackFailure> m_failure;
    QTimer m_delay;
};

} // namespace kestova
