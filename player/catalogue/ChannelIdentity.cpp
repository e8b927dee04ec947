/*
 * Finds kept channels again in a new list and stores them as JSON text. ListIndex indexes the list
 * once by tvg-id, by folded name with first source, and by counts of name and of source.
 * placeChannels asks it for exact matches for every kept entry first, then unique-name or
 * unique-source matches for the rest. Each list channel goes to one kept entry at most.
 */
#include "catalogue/ChannelIdentity.h"

#include "catalogue/NameFolding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestova {

namespace {

const QString TvgIdField = QStringLiteral("tvgId");
const QString NameField = QStringLiteral("name");
const QString SourceField = QStringLiteral("source");

// A newline joins the two parts into one hash key.
QString nameAndSource(const QString &foldedName, const QString &source)
{
    return foldedName + u'\n' + source;
}

// The list's channels by each part of their identity.
class ListIndex
{
public:
    explicit ListIndex(std::span<const ChannelIdentity> list)
    {
        for (int i = 0; i < int(list.size()); ++i) {
            const ChannelIdentity &channel = list[std::size_t(i)];
            const QString name = foldForMatching(channel.name);
            // Only the first channel of a repeated key is kept, so exact lookups give the earliest
            // in list order.
            if (!channel.tvgId.isEmpty() && !m_byTvgId.contains(channel.tvgId))
                m_byTvgId.insert(channel.tvgId, i);
            const QString both = nameAndSource(name, channel.firstSource);
            if (!m_byNameAndSource.contains(both))
                m_byNameAndSource.insert(both, i);
            count(m_byName, name, i);
            if (!channel.firstSource.isEmpty())
                count(m_bySource, channel.firstSource, i);
        }
    }

    std::optional<int> exact(const ChannelIdentity &kept) const
    {
        if (!kept.tvgId.isEmpty()) {
            if (auto it = m_byTvgId.constFind(kept.tvgId); it != m_byTvgId.cend())
                return *it;
        }
        if (auto it = m_byNameAndSource.constFind(nameAndSource(foldForMatching(kept.name), kept.firstSource));
            it != m_byNameAndSource.cend())
            return *it;
        return std::nullopt;
    }

    std::optional<int> byNameOrSource(const ChannelIdentity &kept) const
    {
        // A name or source shared by two or more list channels gives no match, since either could
        // be meant.
        if (auto found = only(m_byName, foldForMatching(kept.name)))
            return found;
        return kept.firstSource.isEmpty() ? std::nullopt : only(m_bySource, kept.firstSource);
    }

private:
    struct Seen
    {
        int first = 0;
        int count = 0;
    };

    // operator[] inserts a zeroed Seen on first sight, so the first index is set only then.
    static void count(QHash<QString, Seen> &hash, const QString &key, int i)
    {
        Seen &seen = hash[key];
        if (seen.count++ == 0)
            seen.first = i;
    }
    static std::optional<int> only(const QHash<QString, Seen> &hash, const QString &key)
    {
        const auto it = hash.constFind(key);
        return it != hash.cend() && it->count == 1 ? std::optional<int>(it->first) : std::nullopt;
    }

    // The first channel of each; a list has each tvg-id once (entries that
    // share one are one channel), and names with sources are as good as once.
    QHash<QString, int> m_byTvgId;
    QHash<QString, int> m_byNameAndSource;
    QHash<QString, Seen> m_byName;
    QHash<QString, Seen> m_bySource;
};

} // namespace

ChannelIdentity channelIdentity(const Channel &channel)
{
    // Names stay as written, folded only when compared; no sources gives an empty source.
    return {QString(), channel.name, channel.sources.value(0).trimmed()};
}

std::vector<ChannelIdentity> channelIdentities(const ChannelCatalogue &catalogue)
{
    std::vector<ChannelIdentity> out;
    out.reserve(std::size_t(catalogue.count()));
    for (int k = 1; k <= catalogue.count(); ++k)
        out.push_back(channelIdentity(*catalogue.channel(k)));
    return out;
}

bool sameChannel(const ChannelIdentity &a, const ChannelIdentity &b)
{
    if (!a.tvgId.isEmpty() && !b.tvgId.isEmpty())
        return a.tvgId == b.tvgId;
    return a.firstSource == b.firstSource && foldForMatching(a.name) == foldForMatching(b.name);
}

std::vector<std::optional<int>> placeChannels(std::vector<ChannelIdentity> &kept,
                                              std::span<const ChannelIdentity> list)
{
    const ListIndex index(list);
    std::vector<std::optional<int>> found(kept.size());
    std::vector<bool> taken(list.size(), false);
    // A list channel taken once is never given to a second kept entry.
    auto take = [&](std::size_t k, std::optional<int> at) {
        if (!at || taken[std::size_t(*at)])
            return;
        taken[std::size_t(*at)] = true;
        found[k] = *at;
    };
    // Exact matches run for every entry before any looser one, so a name-or-source guess cannot
    // claim a channel another entry identifies exactly.
    for (std::size_t k = 0; k < kept.size(); ++k)
        take(k, index.exact(kept[k]));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!found[k])
            take(k, index.byNameOrSource(kept[k]));
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (found[k]) {
            // The kept identity takes the list's current one, and the index becomes a channel
            // number from 1: index 2 gives 3.
            kept[k] = list[std::size_t(*found[k])];
            found[k] = *found[k] + 1;
        }
    }
    return found;
}

QString identitiesToText(const std::vector<ChannelIdentity> &identities)
{
    QJsonArray array;
    for (const ChannelIdentity &identity : identities) {
        QJsonObject entry;
        // The tvg-id is omitted when empty; name and source are always written.
        if (!identity.tvgId.isEmpty())
            entry.insert(TvgIdField, identity.tvgId);
        entry.insert(NameField, identity.name);
        entry.insert(SourceField, identity.firstSource);
        array.append(entry);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<ChannelIdentity> identitiesFromText(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    std::vector<ChannelIdentity> out;
    if (!document.isArray())
        return out;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject entry = value.toObject();
        ChannelIdentity identity{entry.value(TvgIdField).toString(), entry.value(NameField).toString(),
                                 entry.value(SourceField).toString()};
        // Non-object values read as empty objects and are dropped here, as are entries with no
        // fields.
        if (identity.tvgId.isEmpty() && identity.name.isEmpty() && identity.firstSource.isEmpty())
            continue;
        out.push_back(std::move(identity));
    }
    return out;
}

} // namespace kestova
