#pragma once

// What a programme guide says is on: per guide channel, its programmes in
// the kept window sorted by start, with the lookups the program shows (now
// and next, a day's programmes).

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <span>
#include <vector>

namespace kestova {

struct GuideProgramme
{
    qint64 start = 0; // instants, seconds since 1970-01-01 UTC
    qint64 stop = 0;  // after start
    QString title;
    QString subTitle;    // may be empty
    QString description; // may be empty

    bool runsAt(qint64 at) const { return start <= at && at < stop; }
};

struct GuideChannel
{
    QString id;               // the guide's channel id
    QStringList displayNames; // in the guide's order
    std::vector<GuideProgramme> programmes; // by start
};

// What runs at an instant on a channel and what follows it. Pointers into
// the index, valid while it lives.
struct NowNext
{
    const GuideProgramme *now = nullptr;
    const GuideProgramme *next = nullptr;
};

class GuideIndex
{
public:
    // The channel of that guide id, or nullptr.
    const GuideChannel *channel(const QString &id) const;
    // Every channel, in the order the guides declared them.
    const std::vector<GuideChannel> &channels() const { return m_channels; }
    qsizetype programmeCount() const;

    // The programme running at `at` on the channel (none in a gap) and the
    // first one starting after `at`.
    NowNext nowNext(const QString &channelId, qint64 at) const;
    // The channel's programmes that show some of [from, to), by start.
    std::span<const GuideProgramme> programmesBetween(const QString &channelId, qint64 from, qint64 to) const;
    // The channel's programmes that show some of day, days as zone counts
    // them (programmes across midnight belong to both days).
    std::span<const GuideProgramme> programmesOfDay(const QString &channelId, QDate day, const QTimeZone &zone) const;

    // The bytes the index holds: its vectors, and each text once however
    // many programmes share it. For measuring, not for the hot path.
    qint64 memoryBytes() const;

    // Building. A channel whose id is present already is not added again.
    // The programmes must be sorted by start.
    void addChannel(GuideChannel channel);
    // Takes the channels of a later guide that this one lacks: where two
    // guides know a channel id, the first guide's channel holds.
    void absorb(GuideIndex &&later);

private:
    std::vector<GuideChannel> m_channels;
    QHash<QString, qsizetype> m_byId; // id -> position in m_channels
};

} // namespace kestova
