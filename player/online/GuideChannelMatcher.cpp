/*
 * Matches catalogue and playlist channels to guide channel ids. The constructor builds three
 * lookups from a guide index (exact ids, case-folded ids, and folded display names), and match
 * tries them in a fixed order. Channels from the channel maker carry only a name, so they can
 * match by name alone.
 */
#include "online/GuideChannelMatcher.h"

#include "catalogue/NameFolding.h"

namespace kestova {

QString foldChannelName(QStringView name)
{
    // The channel filter's fold, so a name the filter finds is one the
    // guide matches: width, case, simplified and traditional forms alike.
    return foldForMatching(name.toString());
}

GuideChannelQuery makerChannelQuery(const Channel &channel)
{
    return {channel.name, {}, {}};
}

GuideChannelQuery playlistChannelQuery(const M3uChannel &channel)
{
    return {channel.name, channel.tvgId, channel.tvgName};
}

GuideChannelMatcher::GuideChannelMatcher(const GuideIndex &index)
{
    for (const GuideChannel &c : index.channels()) {
        // Ids map to themselves, so an exact tvg-id hit returns the id exactly as the guide spells
        // it.
        m_ids.insert(c.id, c.id);
        const QString foldedId = c.id.toCaseFolded();
        // When two ids fold to the same text, such as "Ab" and "AB", the one that comes first in
        // the index keeps the entry.
        if (!m_foldedIds.contains(foldedId))
            m_foldedIds.insert(foldedId, c.id);
        for (const QString &name : c.displayNames) {
            const QString folded = foldChannelName(name);
            // A display name that folds to nothing is skipped, and a folded name shared by several
            // channels stays with the first of them.
            if (!folded.isEmpty() && !m_foldedNames.contains(folded))
                m_foldedNames.insert(folded, c.id);
        }
    }
}

GuideMatch GuideChannelMatcher::match(const GuideChannelQuery &channel) const
{
    // Tried in order: the tvg-id exactly, then the tvg-id case-folded, then the name, then the
    // tvg-name. A tvg-id that is blank after trimming skips straight to the names.
    const QString tvgId = channel.tvgId.trimmed();
    if (!tvgId.isEmpty()) {
        const auto exact = m_ids.constFind(tvgId);
        if (exact != m_ids.cend())
            return {*exact, GuideMatchedBy::TvgId};
        const auto folded = m_foldedIds.constFind(tvgId.toCaseFolded());
        if (folded != m_foldedIds.cend())
            return {*folded, GuideMatchedBy::TvgId};
    }
    const auto byName = [&](const QString &name) -> const QString * {
        const QString folded = foldChannelName(name);
        if (folded.isEmpty())
            return nullptr;
        const auto it = m_foldedNames.constFind(folded);
        return it == m_foldedNames.cend() ? nullptr : &*it;
    };
    if (const QString *id = byName(channel.name))
        return {*id, GuideMatchedBy::Name};
    if (const QString *id = byName(channel.tvgName))
        return {*id, GuideMatchedBy::TvgName};
    // No lookup hit: a default GuideMatch, which ChannelGuide stores as an empty id and treats as
    // no guide channel.
    return {};
}

} // namespace kestova
