#include "catalogue/Channel.h"

#include "catalogue/CatalogueLog.h"
#include "platform/DisplayText.h"

namespace kestova {

QStringList splitChannelSources(const QString &field)
{
    return field.split(QStringLiteral("@@"), Qt::KeepEmptyParts);
}

QString Channel::displayName() const
{
    return displayText(name);
}

SourceOrigin sourceOrigin(const Channel &channel)
{
    // A subscription's local files are taken as an imported playlist's were.
    return channel.origin == ChannelOrigin::MakersList ? SourceOrigin::Elsewhere : SourceOrigin::Own;
}

std::vector<Channel> parseChannels(const QString &recordText, qsizetype makersFrom)
{
    std::vector<Channel> channels;
    if (recordText.isEmpty())
        return channels;
    // Records are taken one at a time, so a huge list costs no more than its
    // first thousand channels need.
    const QStringView text(recordText);
    for (qsizetype start = 0; start <= text.size() && int(channels.size()) < MaxChannels;) {
        qsizetype end = text.indexOf(u"##", start);
        if (end < 0)
            end = text.size();
        const QStringView record = text.sliced(start, end - start);
        const bool makers = makersFrom >= 0 && start >= makersFrom;
        start = end + 2;
        const QList<QStringView> fields = record.split(u'|');
        // An empty record (from a doubled or trailing "##") or one without
        // sources and flags makes no channel.
        if (record.isEmpty() || fields.size() < 3) {
            if (!record.isEmpty())
                qCDebug(lcCatalogue) << "record without sources and flags skipped:" << record.left(80).toString();
            continue;
        }
        Channel channel;
        channel.number = int(channels.size()) + 1;
        channel.name = fields.at(0).toString();
        channel.sources = splitChannelSources(fields.at(1).toString());
        channel.flags = fields.at(2).toString();
        channel.origin = makers ? ChannelOrigin::MakersList : ChannelOrigin::OwnList;
        channels.push_back(std::move(channel));
    }
    qCDebug(lcCatalogue) << channels.size() << "channels read";
    return channels;
}

QString channelCaption(const Channel &channel, const LocaleRule &rule)
{
    return rule.isChinese() ? rule.convert(channel.displayName()) : QString::number(channel.number);
}

SourceOptions channelSourceOptions(const Channel &channel, qsizetype i)
{
    if (i < 0 || i >= qsizetype(channel.sourceOptions.size()))
        return {};
    return channel.sourceOptions[std::size_t(i)];
}

} // namespace kestova
