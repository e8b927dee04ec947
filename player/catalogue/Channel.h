#pragma once

// What a channel is: its name, its sources, its flags and where it came
// from. How its button is laid out on a window is the window's business;
// the same channel may show in several views of the catalogue.

#include "platform/LocaleRule.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kestova {

// The most channels a catalogue holds; channel numbers start at 1.
inline constexpr int MaxChannels = 1000;

// Where a channel comes from.
enum class ChannelOrigin {
    MakersList,   // the catalogue's list files, av.txt and tv.zqv
    OpenedByHand, // a file or URL opened in the open-media dialog (or handed over)
};

struct Channel
{
    int number = 0;      // k, from 1, in the catalogue; 0 for one opened by hand
    QString name;        // as the list has it
    QStringList sources; // the first is the main source; all are its sub-channels
    QString flags;       // ChannelFlags(k): the media letter ("m", "r") first, then "f", "b"...
    ChannelOrigin origin = ChannelOrigin::MakersList;

    friend bool operator==(const Channel &, const Channel &) = default;
};

// A channel's sources from the list's sources field: split at every "@@"
// (an empty field gives one empty source).
QStringList splitChannelSources(const QString &field);

// The channels of a record text ("name|sources|flags" joined by "##"),
// numbered from 1. Records that are empty or have fewer than three fields
// are skipped; reading stops at MaxChannels.
std::vector<Channel> parseChannels(const QString &recordText);

// The channel as its button names it: the name on a Chinese system (in its
// traditional form on a Taiwan one), the channel's number elsewhere.
QString channelCaption(const Channel &channel, const LocaleRule &rule);

} // namespace kestova
