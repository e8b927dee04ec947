#include "engine/MpvFailureWatch.h"

namespace kestova {

namespace {

// Log lines kept per entry; enough for every line a failure leaves.
constexpr int kMaxLogLines = 200;
// Lines may trail the END_FILE event they explain (an HTTP 500 does).
constexpr int kFailureDelayMs = 150;

} // namespace

MpvFailureWatch::MpvFailureWatch()
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kFailureDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &MpvFailureWatch::report);
}

void MpvFailureWatch::entryStarted()
{
    report(); // the previous entry's failure is complete now
    m_lines.clear();
    m_sinceStart.start();
}

void MpvFailureWatch::addLogLine(const QString &prefix, const QString &level, const QString &text)
{
    static const QStringList failureLevels{QStringLiteral("fatal"), QStringLiteral("error"),
                                           QStringLiteral("warn")};
    if (!failureLevels.contains(level))
        return;
    const QString line = prefix + QStringLiteral(": ") + text;
    if (m_failure) // lines trailing the failed entry's END_FILE
        m_failure->logLines.append(line);
    if (m_lines.size() >= kMaxLogLines)
        m_lines.removeFirst();
    m_lines.append(line);
}

void MpvFailureWatch::failed(PlaybackFailure failure)
{
    failure.logLines = m_lines;
    failure.secondsSinceStart = m_sinceStart.isValid() ? m_sinceStart.elapsed() / 1000.0 : 0;
    m_failure = std::move(failure);
    m_delay.start();
}

void MpvFailureWatch::cancel()
{
    m_delay.stop();
    m_failure.reset();
}

void MpvFailureWatch::report()
{
    m_delay.stop();
    if (!m_failure)
        return;
    const PlaybackFailure evidence = *std::exchange(m_failure, std::nullopt);
    emit classified(classifyFailure(evidence), evidence);
}

} // namespace kestova
