/*
 * Turns a subscription's parsed playlist into catalogue channels, one view at a time, section by
 * section. It also names a view by a key made of the subscription id and the view index, which
 * readSubscriptionViewKey() splits back into its parts.
 */
#include "catalogue/SubscriptionView.h"

namespace kestova {

Channel subscriptionChannel(const M3uChannel &channel, const QString &groupCaption)
{
    Channel made;
    made.name = channel.name;
    made.sources = channel.addresses();
    made.flags = channel.flags;
    made.origin = ChannelOrigin::Subscription;
    made.sourceOptions.reserve(channel.sources.size());
    for (const ChannelSource &source : channel.sources)
        made.sourceOptions.push_back(source.options);
    made.group = groupCaption;
    made.logo = channel.tvgLogo;
    return made;
}

std::vector<Channel> viewChannels(const M3uPlaylist &playlist, const ChannelView &view, const LocaleRule &rule)
{
    std::vector<Channel> channels;
    channels.reserve(std::size_t(view.channelCount()));
    for (const ChannelGroup &section : view.sections) {
        // The caption is worked out once per section and shared by all of its channels.
        const QString caption = groupCaption(section, rule);
        for (const int i : section.channels) {
            // An index outside the playlist is skipped rather than failing the whole view.
            if (i >= 0 && std::size_t(i) < playlist.channels.size())
                channels.push_back(subscriptionChannel(playlist.channels[std::size_t(i)], caption));
        }
    }
    return channels;
}

QString subscriptionViewKey(const QString &id, int view)
{
    return id + QLatin1Char('/') + QString::number(view);
}

bool readSubscriptionViewKey(const QString &key, QString *id, int *view)
{
    // The last slash splits, so an id that holds slashes survives the round trip. A missing slash,
    // an empty id, "abc/" or "abc/-1" each give false, and on false neither id nor view is
    // written.
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    bool ok = false;
    const int index = key.mid(slash + 1).toInt(&ok);
    if (!ok || index < 0)
        return false;
    *id = key.left(slash);
    *view = index;
    return true;
}

} // namespace kestova
