/*
 * Keeps guide channels in a vector in the order they were added, with a hash from id to position.
 * Lookups binary-search each channel's programmes, which are sorted by start. addChannel and
 * absorb build the index and ignore ids already present, so the first guide to declare an id wins.
 * memoryBytes estimates the allocations and counts shared string data once.
 */
#include "online/GuideIndex.h"

#include "online/XmltvTime.h"

#include <QSet>

#include <algorithm>

namespace kestova {

const GuideChannel *GuideIndex::channel(const QString &id) const
{
    const auto it = m_byId.constFind(id);
    // The hash holds positions, not pointers, so a push_back that reallocates m_channels never
    // leaves it pointing at freed storage.
    return it == m_byId.cend() ? nullptr : &m_channels[std::size_t(*it)];
}

qsizetype GuideIndex::programmeCount() const
{
    qsizetype n = 0;
    for (const GuideChannel &c : m_channels)
        n += qsizetype(c.programmes.size());
    return n;
}

NowNext GuideIndex::nowNext(const QString &channelId, qint64 at) const
{
    NowNext result;
    const GuideChannel *c = channel(channelId);
    if (!c)
        return result;
    const auto &list = c->programmes;
    // The first programme that starts after `at`; the one before it is the
    // latest that started, which runs now unless it has ended.
    const auto after = std::upper_bound(list.begin(), list.end(), at,
                                        [](qint64 t, const GuideProgramme &p) { return t < p.start; });
    // With programmes 100–200 and 250–300, at=220 makes after the 250 one; the 100 one ended at
    // 200, so now stays null (a gap) and next is the 250 one. With at=50, after is begin, so there
    // is no now.
    if (after != list.begin() && std::prev(after)->runsAt(at))
        result.now = &*std::prev(after);
    if (after != list.end())
        result.next = &*after;
    return result;
}

std::span<const GuideProgramme> GuideIndex::programmesBetween(const QString &channelId, qint64 from, qint64 to) const
{
    const GuideChannel *c = channel(channelId);
    if (!c || from >= to)
        return {};
    const auto &list = c->programmes;
    const auto byStart = [](const GuideProgramme &p, qint64 t) { return p.start < t; };
    auto first = std::lower_bound(list.begin(), list.end(), from, byStart);
    // Programmes that started earlier and still run at `from`.
    while (first != list.begin() && std::prev(first)->stop > from)
        --first;
    // The end is exclusive: a programme starting exactly at to is left out. A programme ending
    // exactly at from is also left out, because the walk back needs stop > from.
    const auto last = std::lower_bound(first, list.end(), to, byStart);
    return {list.data() + (first - list.begin()), std::size_t(last - first)};
}

std::span<const GuideProgramme> GuideIndex::programmesOfDay(const QString &channelId, QDate day,
                                                            const QTimeZone &zone) const
{
    // Taking the next day's own start, not a fixed 24 hours, lets a day in the zone be shorter or
    // longer.
    return programmesBetween(channelId, startOfDay(day, zone), startOfDay(day.addDays(1), zone));
}

qint64 GuideIndex::memoryBytes() const
{
    QSet<const void *> counted;
    const auto text = [&](const QString &s) -> qint64 {
        // Copies of a string share its data, so the data pointer identifies one allocation; empty
        // strings add nothing.
        if (s.isEmpty() || counted.contains(s.constData()))
            return 0;
        counted.insert(s.constData());
        // The allocation: a header and the characters with room to spare.
        return 16 + s.capacity() * qint64(sizeof(QChar));
    };
    qint64 bytes = qint64(sizeof *this) + qint64(m_channels.capacity() * sizeof(GuideChannel))
        + m_byId.capacity() * qint64(sizeof(QString) + sizeof(qsizetype) + 8);
    for (const GuideChannel &c : m_channels) {
        bytes += text(c.id);
        bytes += c.displayNames.capacity() * qint64(sizeof(QString));
        for (const QString &name : c.displayNames)
            bytes += text(name);
        bytes += qint64(c.programmes.capacity() * sizeof(GuideProgramme));
        for (const GuideProgramme &p : c.programmes)
            bytes += text(p.title) + text(p.subTitle) + text(p.description);
    }
    return bytes;
}

void GuideIndex::addChannel(GuideChannel channel)
{
    // A duplicate id is dropped, not merged, so the earlier channel's programmes stand unchanged.
    if (m_byId.contains(channel.id))
        return;
    m_byId.insert(channel.id, qsizetype(m_channels.size()));
    m_channels.push_back(std::move(channel));
}

void GuideIndex::absorb(GuideIndex &&later)
{
    for (GuideChannel &c : later.m_channels)
        addChannel(std::move(c));
    // Clearing both containers leaves later empty, with no id pointing at a moved-from channel.
    later.m_channels.clear();
    later.m_byId.clear();
}

} // namespace kestova
