/*
 * Keeps, per channel key, the address of the source that last played. Entries are loaded once from
 * a JSON object whose "channels" array holds key and source pairs, and the whole file is written
 * back after each change. Entries run from the one remembered longest ago to the most recent. find
 * maps a kept address to an index among the channel's current sources, and remember moves or adds
 * an entry at the end before writing.
 */
#include "playback/LastGoodSources.h"

#include "catalogue/NameFolding.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace kestova {

namespace {

// Far more than MaxChannels entries take; a larger file is not the
// player's.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

const QString ChannelsField = QStringLiteral("channels");
const QString KeyField = QStringLiteral("channel");
const QString SourceField = QStringLiteral("source");

} // namespace

QString lastGoodSourceKey(const ChannelIdentity &channel)
{
    if (!channel.tvgId.isEmpty())
        return QStringLiteral("tvg-id:") + channel.tvgId;
    // The first source is trimmed here, as addresses are in find and remember, so surrounding
    // blanks do not change the key.
    return QStringLiteral("name:") + foldForMatching(channel.name) + u'\n' + channel.firstSource.trimmed();
}

LastGoodSources::LastGoodSources(QString filePath) : m_filePath(std::move(filePath))
{
    // An oversized file is skipped unread, so nothing is kept for this run.
    if (QFileInfo(m_filePath).size() > MaxFileBytes)
        return;
    const std::optional<QByteArray> bytes = readWholeFile(m_filePath);
    if (!bytes)
        return;
    // Malformed JSON, a root that is not an object or a missing array each give an empty array, so
    // nothing is kept.
    const QJsonArray channels = QJsonDocument::fromJson(*bytes).object().value(ChannelsField).toArray();
    for (const QJsonValue &value : channels) {
        const QJsonObject entry = value.toObject();
        Entry kept{entry.value(KeyField).toString(), entry.value(SourceField).toString()};
        if (kept.key.isEmpty() || kept.address.isEmpty())
            continue;
        // A key given twice: the later one is the one remembered last.
        std::erase_if(m_entries, [&](const Entry &e) { return e.key == kept.key; });
        m_entries.push_back(std::move(kept));
    }
    // Keeps the last MaxChannels read, which are the most recent: 5003 entries lose their first 3.
    if (m_entries.size() > std::size_t(MaxChannels))
        m_entries.erase(m_entries.begin(), m_entries.end() - MaxChannels);
}

QString LastGoodSources::defaultFilePath()
{
    return QDir(userDataDirectory()).filePath(QStringLiteral("last-good-sources.json"));
}

QString LastGoodSources::address(const ChannelIdentity &channel) const
{
    const QString key = lastGoodSourceKey(channel);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.key == key; });
    return it == m_entries.end() ? QString() : it->address;
}

std::optional<int> LastGoodSources::find(const ChannelIdentity &channel,
                                         const std::vector<ChannelSource> &sources) const
{
    const QString kept = address(channel);
    if (kept.isEmpty())
        return std::nullopt;
    for (int i = 0; i < int(sources.size()); ++i) {
        // The kept address was stored trimmed, so the source's address is trimmed before
        // comparing; the first match wins.
        if (sources[std::size_t(i)].address.trimmed() == kept)
            return i;
    }
    return std::nullopt;
}

bool LastGoodSources::remember(const ChannelIdentity &channel, const QString &address)
{
    const QString key = lastGoodSourceKey(channel);
    const QString trimmed = address.trimmed();
    // A blank address keeps nothing and reports success, because no write is attempted.
    if (trimmed.isEmpty())
        return true;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.key == key; });
    if (it != m_entries.end()) {
        if (it->address == trimmed)
            return true; // nothing new: the file stays as it is
        // An entry whose address changed is removed and added again at the end, so it becomes the
        // most recent and the last to be dropped.
        m_entries.erase(it);
    }
    m_entries.push_back({key, trimmed});
    // Each call adds at most one entry, so removing the oldest once keeps the limit.
    if (m_entries.size() > std::size_t(MaxChannels))
        m_entries.erase(m_entries.begin());
    return write();
}

bool LastGoodSources::write() const
{
    QJsonArray channels;
    for (const Entry &entry : m_entries)
        channels.append(QJsonObject{{KeyField, entry.key}, {SourceField, entry.address}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{ChannelsField, channels}}).toJson(QJsonDocument::Compact);
    // The folder is made first, so the first write for a new user has somewhere to go.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    return replaceFileAtomically(m_filePath, bytes);
}

} // namespace kestova
