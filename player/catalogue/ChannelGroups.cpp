/*
 * Groups a playlist's channels by trimmed group title and plans the views that show them: up to
 * MaxChannels channels one view holds every group, above that each group is a view of its own, cut
 * at MaxChannels with the rest counted for the status line.
 */
#include "catalogue/ChannelGroups.h"

#include "catalogue/ChannelCatalogue.h"

#include <QHash>

namespace kestova {

std::vector<ChannelGroup> groupChannels(const std::vector<M3uChannel> &channels)
{
    std::vector<ChannelGroup> groups;
    QHash<QString, std::size_t> byTitle;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // Trimming sends blank titles into the one empty-titled group; the hash maps each title to
        // its group's slot, keeping first-seen order.
        const QString title = channels[i].groupTitle.trimmed();
        auto found = byTitle.constFind(title);
        if (found == byTitle.constEnd()) {
            found = byTitle.insert(title, groups.size());
            groups.push_back({title, {}});
        }
        groups[*found].channels.push_back(int(i));
    }
    return groups;
}

QString groupCaption(const ChannelGroup &group, const LocaleRule &rule)
{
    if (!group.ungrouped())
        return group.title;
    return rule.isChinese() ? rule.convert(QStringLiteral("未分组")) : QStringLiteral("No group");
}

int ChannelView::channelCount() const
{
    int count = 0;
    for (const ChannelGroup &section : sections)
        count += int(section.channels.size());
    return count;
}

ChannelView PlaylistViews::view(int index) const
{
    ChannelView shown;
    if (index < 0 || index >= count())
        return shown;
    if (!byGroup) {
        shown.sections = groups;
        return shown;
    }
    ChannelGroup group = groups[std::size_t(index)];
    // A group of 1200 shows its first 1000 channels and reports 200 hidden.
    if (group.channels.size() > std::size_t(MaxChannels)) {
        shown.hiddenChannels = int(group.channels.size()) - MaxChannels;
        group.channels.resize(std::size_t(MaxChannels));
    }
    shown.sections.push_back(std::move(group));
    return shown;
}

PlaylistViews planPlaylistViews(const std::vector<M3uChannel> &channels)
{
    PlaylistViews views;
    views.groups = groupChannels(channels);
    // 1000 channels fit one view; 1001 switch to a view per group.
    views.byGroup = channels.size() > std::size_t(MaxChannels);
    return views;
}

QString hiddenChannelsText(int hidden, const LocaleRule &rule)
{
    if (hidden <= 0)
        return {};
    if (rule.isChinese())
        return rule.convert(QStringLiteral("本组另有%1个频道未能显示").arg(hidden));
    return hidden == 1 ? QStringLiteral("1 more channel of this group is not shown")
                       : QStringLiteral("%1 more channels of this group are not shown").arg(hidden);
}

} // namespace kestova
