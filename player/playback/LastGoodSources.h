#pragma once

// The source that played last for each channel, kept between runs, so the
// next start of the channel tries it first. Channels are known by their
// identity (a playlist's tvg-id, else the name with the first source), so
// a list update that renumbers them or reorders their sources still finds
// the source; the source is kept by its address.
//
// Kept in one small file in the per-user data folder, replaced in one step
// at each change, so a crash or a full disk leaves the last whole file. A
// file that cannot be read counts as empty; the player does not depend on
// it.

#include "catalogue/ChannelIdentity.h"
#include "catalogue/ChannelSource.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestova {

// The key a channel is kept under: "tvg-id:" and its tvg-id when it has
// one, else "name:" with its name folded for matching (case, width, word
// breaks) and its first source.
QString lastGoodSourceKey(const ChannelIdentity &channel);

class LastGoodSources
{
public:
    // The most channels kept; the one remembered longest ago goes first.
    static constexpr int MaxChannels = 5000;

    // Reads the file (a missing or unreadable one: none kept).
    explicit LastGoodSources(QString filePath);

    // "last-good-sources.json" in the player's per-user data folder.
    static QString defaultFilePath();
    const QString &filePath() const { return m_filePath; }

    // Where the source that played last for the channel is among its
    // sources now (the first with that address); nothing when none is kept
    // or it is no longer among them.
    std::optional<int> find(const ChannelIdentity &channel, const std::vector<ChannelSource> &sources) const;
    // The address kept for the channel, empty when none.
    QString address(const ChannelIdentity &channel) const;

    // Keeps the address as the channel's source and writes the file when
    // that changed anything. False when the file could not be written (the
    // source is kept for this run all the same).
    bool remember(const ChannelIdentity &channel, const QString &address);

    int count() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString key;
        QString address;
    };

    bool write() const;

    QString m_filePath;
    std::vector<Entry> m_entries; // remembered longest ago first
};

} // namespace kestova
