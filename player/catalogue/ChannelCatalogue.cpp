#include "catalogue/ChannelCatalogue.h"

namespace kestova {

ChannelCatalogue::ChannelCatalogue(std::vector<Channel> channels, ListSettings settings)
    : m_settings(std::move(settings))
{
    setChannels(std::move(channels));
}

void ChannelCatalogue::setChannels(std::vector<Channel> channels)
{
    if (channels.size() > std::size_t(MaxChannels))
        channels.resize(std::size_t(MaxChannels));
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i].number = int(i) + 1;
    m_channels = std::move(channels);
}

void ChannelCatalogue::clear()
{
    m_channels.clear();
    m_settings = {};
}

const Channel *ChannelCatalogue::channel(int k) const
{
    return k >= 1 && k <= count() ? &m_channels[std::size_t(k - 1)] : nullptr;
}

QString ChannelCatalogue::ChannelFlags(int k) const
{
    const Channel *entry = channel(k);
    return entry ? entry->flags : QString();
}

QStringList ChannelCatalogue::sources(int k) const
{
    const Channel *entry = channel(k);
    return entry ? entry->sources : QStringList();
}

} // namespace kestova
