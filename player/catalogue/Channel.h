#pragma once

// What a channel is: its name, its sources, its flags and where it came
// from. How its button is laid out on a window is the window's business;
// the same channel may show in several views of the catalogue.

#include "catalogue/ChannelSource.h"
#include "platform/LocaleRule.h"
#include "platform/SourceOrigin.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kestova {

// The most channels a catalogue holds; channel numbers start at 1.
inline constexpr int MaxChannels = 1000;

// Where a channel comes from.
enum class ChannelOrigin {
    OwnList,      // the user's own list file, av.txt
    MakersList,   // tv.zqv, the list the maker's site or an update wrote
    OpenedByHand, // a file or URL opened in the open-media dialog (or handed over)
    Subscription, // a playlist the user subscribed to
};

struct Channel
{
    int number = 0;      // k, from 1, in the catalogue; 0 for one opened by hand
    QString name;        // as the list has it
    QStringList sources; // the first is the main source; all are its sub-channels
    QString flags;       // ChannelFlags(k): the media letter ("m", "r") first, then "f", "b"...
    ChannelOrigin origin = ChannelOrigin::OwnList;
    // The HTTP options of each source, in the order of sources; shorter (or
    // empty, as for the list files, which hold none) where sources have none.
    std::vector<SourceOptions> sourceOptions{};
    // What a playlist says of it besides (empty for the list files): its
    // group's caption and its logo's address.
    QString group{};
    QString logo{};

    // One of the catalogue's channels (from either list file).
    bool listed() const { return origin != ChannelOrigin::OpenedByHand; }
    // The name as shown: no bidirectional controls or invisible characters,
    // bounded (displayText); captions, tooltips and titles are made from it,
    // while the list files keep the name as written.
    QString displayName() const;

    friend bool operator==(const Channel &, const Channel &) = default;
};

// The HTTP options of the channel's source i; none outside.
SourceOptions channelSourceOptions(const Channel &channel, qsizetype i);

// Which local files the channel's sources may name: a list from elsewhere
// names fewer than the user's own list or what the user opened.
SourceOrigin sourceOrigin(const Channel &channel);

// A channel's sources from the list's sources field: split at every "@@"
// (an empty field gives one empty source).
QStringList splitChannelSources(const QString &field);

// The channels of a record text ("name|sources|flags" joined by "##"),
// numbered from 1. Records that are empty or have fewer than three fields
// are skipped; reading stops at MaxChannels. Records that start at or after
// makersFrom (an offset into recordText: where tv.zqv's records follow
// av.txt's) come from the maker's list, the ones before it from the user's
// own; by default all are the user's own.
std::vector<Channel> parseChannels(const QString &recordText, qsizetype makersFrom = -1);

// The channel as its button names it: its name as shown on a Chinese
// system (in its traditional form on a Taiwan one), the channel's number
// elsewhere.
QString channelCaption(const Channel &channel, const LocaleRule &rule);

} // namespace kestova
