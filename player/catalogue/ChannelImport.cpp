/*
 * Turns a parsed playlist into records to append to a plain list, then writes them in a separate
 * step. prepareImport reads the target file when it exists and gathers the channels the start-up
 * would build beside it. It then lets planImport choose and encode the new records and builds the
 * whole replacement file in memory. commitImport writes that replacement only when the file still
 * matches the bytes prepareImport read, so the two calls must come in that order, with the
 * PreparedImport carrying the original bytes between them.
 */
#include "catalogue/ChannelImport.h"

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListReading.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"

#include <QFileInfo>

#include <algorithm>

namespace kestova {

ImportPlan planImport(const M3uPlaylist &playlist, const std::vector<PlainListChannel> &existing,
                      PlainListEncoding encoding)
{
    ImportPlan plan;
    plan.skippedEntries = playlist.skippedEntries;
    // How many channels may still be added; when existing already holds MaxChannels or more this
    // is zero, so every remaining new channel counts as overLimit.
    const int room = std::max(0, MaxChannels - int(existing.size()));

    for (const M3uChannel &channel : playlist.channels) {
        PlainListChannel record;
        record.name = plainListName(channel.name, encoding);
        record.flags = channel.flags;
        // Each address is encoded on its own: one the encoding cannot hold is counted in
        // sourcesLeftOut while the channel keeps its other sources.
        for (const QString &source : channel.addresses()) {
            const auto written = plainListSource(source, encoding);
            if (!written) {
                ++plan.sourcesLeftOut;
                continue;
            }
            // Two URLs may escape to one text.
            if (!record.sources.contains(*written))
                record.sources.append(*written);
        }
        // A channel with no source left, or one readsBackAs rejects, is dropped whole and counted
        // once in channelsLeftOut.
        if (record.sources.isEmpty() || !readsBackAs(record)) {
            ++plan.channelsLeftOut;
            continue;
        }
        // Whole records (name, sources, flags) are compared against both the existing channels and
        // those planned so far, so a playlist naming one channel twice adds it once.
        if (std::find(existing.begin(), existing.end(), record) != existing.end()
            || std::find(plan.channels.begin(), plan.channels.end(), record) != plan.channels.end()) {
            ++plan.alreadyListed;
            continue;
        }
        // The duplicate check comes first, so a duplicate past the limit counts as alreadyListed,
        // not overLimit.
        if (int(plan.channels.size()) >= room) {
            ++plan.overLimit;
            continue;
        }
        // Compares the name written in the list's encoding with its UTF-8 form; a difference means
        // characters were lost.
        if (record.name != plainListName(channel.name, PlainListEncoding::Utf8))
            ++plan.namesChanged;
        plan.sources += int(record.sources.size());
        plan.channels.push_back(std::move(record));
    }
    return plan;
}

namespace {

// The channels the start-up builds with this plain list in place.
std::vector<PlainListChannel> channelsBeside(const QString &path, const QByteArray &bytes, QString *warning)
{
    const QFileInfo info(path);
    // Only a file with the plain list's own name is counted together with the scrambled list
    // beside it; any other path is judged by its own bytes alone.
    if (info.fileName() != QLatin1StringView(PlainListFileName))
        return plainListChannels(bytes);
    const QString directory = info.absolutePath();
    const ChannelLists lists = readChannelLists(directory);
    if (!lists.usable) {
        *warning = QStringLiteral("%1 beside it cannot be read, so the start-up builds no channel until it is "
                                  "replaced")
                       .arg(QLatin1StringView(ScrambledListFileName));
        return plainListChannels(bytes);
    }
    std::vector<PlainListChannel> channels;
    // recordText holds the plain and the scrambled records together, so a playlist channel already
    // in either list counts as already listed.
    for (const Channel &channel : parseChannels(lists.recordText))
        channels.push_back({channel.name, channel.sources, channel.flags});
    return channels;
}

} // namespace

PreparedImport prepareImport(const QString &path, const M3uPlaylist &playlist)
{
    PreparedImport prepared;
    prepared.path = path;
    if (QFileInfo::exists(path)) {
        prepared.original = readWholeFile(path);
        if (!prepared.original || !fileExists(path)) {
            prepared.original.reset();
            prepared.error = QStringLiteral("cannot read %1").arg(path);
            return prepared;
        }
    }
    const QByteArray bytes = prepared.original.value_or(QByteArray());
    const std::vector<PlainListChannel> existing = channelsBeside(path, bytes, &prepared.warning);
    prepared.plan = planImport(playlist, existing, plainListEncoding(bytes));
    // With nothing to add, the replacement is the file unchanged and commitImport writes nothing.
    if (prepared.plan.channels.empty()) {
        prepared.replacement = bytes;
        return prepared;
    }
    const PlainListAppend appended = appendToPlainList(bytes, prepared.plan.channels);
    if (!appended.ok()) {
        prepared.error = QStringLiteral("cannot add to %1: %2").arg(path, appended.error);
        return prepared;
    }
    prepared.replacement = appended.bytes;
    return prepared;
}

QString commitImport(const PreparedImport &prepared)
{
    if (!prepared.ok())
        return prepared.error;
    if (prepared.plan.channels.empty())
        return {};
    // Another hand may have edited the list while the user was asked.
    const bool exists = QFileInfo::exists(prepared.path);
    // Refuses when the file was created or deleted since it was prepared, not only when its bytes
    // differ.
    if (exists != prepared.original.has_value()
        || (exists && readWholeFile(prepared.path) != prepared.original))
        return QStringLiteral("%1 changed while the import was prepared; nothing was written").arg(prepared.path);
    if (!replaceFileAtomically(prepared.path, prepared.replacement))
        return QStringLiteral("cannot write %1").arg(prepared.path);
    return {};
}

} // namespace kestova
