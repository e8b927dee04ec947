#pragma once

#include "catalogue/Channel.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kestova {

// What the list file's trailer brought besides the channels.
struct ListSettings
{
    QString versionTag;
    QString SiteAddress;
    QString UpdateAddress;
    QString Reserved4;
    QString Reserved5;

    friend bool operator==(const ListSettings &, const ListSettings &) = default;
};

// The channels of the lists, numbered from 1, with their flags and the
// settings of the list they came from. The catalogue service holds the
// program's; tests and the list tool make their own.
class ChannelCatalogue
{
public:
    ChannelCatalogue() = default;
    explicit ChannelCatalogue(std::vector<Channel> channels, ListSettings settings = {});

    // Channels beyond MaxChannels are dropped; numbers are given in order.
    void setChannels(std::vector<Channel> channels);
    void setListSettings(ListSettings settings) { m_settings = std::move(settings); }
    void clear();

    int count() const { return int(m_channels.size()); }
    const std::vector<Channel> &channels() const { return m_channels; }
    // Channel k (1..count()), nullptr outside.
    const Channel *channel(int k) const;
    // The flags of channel k; none outside the catalogue.
    QString ChannelFlags(int k) const;
    QStringList sources(int k) const;
    const ListSettings &listSettings() const { return m_settings; }

private:
    std::vector<Channel> m_channels; // channel k at k - 1
    ListSettings m_settings;
};

} // namespace kestova
