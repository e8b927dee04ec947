#include "engine/MpvFailureWatch.h"

namespace kestova {

namespace {

// Log lines kept per entry; enough for every line a failure leaves.
constexpr int kMaxLogLines = 200;
// Entries remembered; older ones have long been reported.
constexpr std::size_t kMaxEntries = 64;
// Lines may trail the END_FILE event they explain (an HTTP 500 does).
constexpr int kFailureDelayMs = 150;

const QString PlayingLine = QStringLiteral("Playing: ");

} // namespace

MpvFailureWatch::MpvFailureWatch()
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kFailureDelayMs);
    connect(&m_delay, &QTimer::timeout, this, [this] { report(true); });
}

MpvFailureWatch::Entry *MpvFailureWatch::entry(qint64 id)
{
    for (Entry &e : m_entries) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

void MpvFailureWatch::entryStarted(qint64 entryId)
{
    Entry started;
    started.id = entryId;
    started.target = m_targets.take(entryId);
    started.since.start();
    m_entries.push_back(std::move(started));
    if (m_owner == 0)
        m_owner = entryId;
    forgetDone();
}

void MpvFailureWatch::entryTarget(qint64 entryId, const QString &target)
{
    if (Entry *e = entry(entryId))
        e->target = target;
    else
        m_targets.insert(entryId, target);
}

void MpvFailureWatch::entryBrought(qint64 entryId)
{
    if (Entry *e = entry(entryId))
        e->brought = true;
}

void MpvFailureWatch::addLogLine(const QString &prefix, const QString &level, const QString &text)
{
    if (level == QLatin1String("info")) {
        if (prefix != QLatin1String("cplayer") || !text.startsWith(PlayingLine))
            return;
        // The entry of that source that has not had its line yet, else the
        // first entry a playlist brought that has not had its line.
        const QString target = text.mid(PlayingLine.size());
        const auto unmarked = [this](auto matches) -> Entry * {
            for (Entry &e : m_entries) {
                if (!e.marked && matches(e))
                    return &e;
            }
            return nullptr;
        };
        Entry *e = unmarked([&target](const Entry &c) { return c.target == target; });
        if (!e)
            e = unmarked([](const Entry &c) { return c.brought; });
        if (!e)
            return;
        e->marked = true;
        if (e->id != m_owner) {
            m_owner = e->id;
            report(false); // the entries before it have all their lines
        }
        return;
    }
    static const QStringList failureLevels{QStringLiteral("fatal"), QStringLiteral("error"),
                                           QStringLiteral("warn")};
    if (!failureLevels.contains(level))
        return;
    Entry *owner = entry(m_owner);
    if (!owner)
        return;
    if (owner->lines.size() >= kMaxLogLines)
        owner->lines.removeFirst();
    owner->lines.append(prefix + QStringLiteral(": ") + text);
}

void MpvFailureWatch::failed(PlaybackFailure failure)
{
    if (const Entry *e = entry(failure.entryId))
        failure.secondsSinceStart = e->since.elapsed() / 1000.0;
    m_failures.push_back(std::move(failure));
    m_delay.start();
}

void MpvFailureWatch::cancel()
{
    m_delay.stop();
    m_failures.clear();
    m_entries.clear();
    m_targets.clear();
    m_owner = 0;
}

void MpvFailureWatch::report(bool all)
{
    // Entries come in order; those before the owner are complete.
    const auto complete = [this](qint64 id) {
        for (const Entry &e : m_entries) {
            if (e.id == m_owner)
                return false;
            if (e.id == id)
                return true;
        }
        return false;
    };
    while (!m_failures.empty() && (all || complete(m_failures.front().entryId))) {
        PlaybackFailure evidence = std::move(m_failures.front());
        m_failures.pop_front();
        if (const Entry *e = entry(evidence.entryId))
            evidence.logLines = e->lines;
        emit classified(classifyFailure(evidence), evidence);
    }
    if (m_failures.empty())
        m_delay.stop();
}

void MpvFailureWatch::forgetDone()
{
    while (m_entries.size() > kMaxEntries && m_entries.front().id != m_owner) {
        const qint64 oldest = m_entries.front().id;
        for (const PlaybackFailure &f : m_failures) {
            if (f.entryId == oldest)
                return; // still waiting for its report
        }
        m_entries.pop_front();
    }
}

} // namespace kestova
