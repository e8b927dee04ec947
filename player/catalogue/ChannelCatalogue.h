#pragma once

#include "platform/LocaleRule.h"
#include "platform/SourceOrigin.h"
#include "platform/Twips.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestova {

// The most channels a list can bring; channel numbers start at 1.
inline constexpr int MaxChannels = 1000;

// One channel button as the catalogue build lays it out: ChangeChannel(index).
struct ChannelButtonEntry
{
    int index = 0;      // k, from 1
    TwipsRect geometry; // in morechannel's coordinates
    QString name;       // as the list has it
    QString caption;    // as the button shows it (by the locale)
    QString toolTip;
    QString tag;   // the sources, joined by "@@"
    QString flags; // ChannelFlags(k): "m"/"r" media letter first, then "f", "b"...
    // The name as shown: no bidirectional controls or invisible characters,
    // bounded (displayText); captions and tooltips are made from it.
    QString displayName{};
    SourceOrigin origin = SourceOrigin::Own; // the list the record came from
};

// What the catalogue build reads from the main window's design.
struct CatalogueFrame
{
    TwipsRect templateButton; // ChangeChannel(0)
    float morechannelTop = 0;
    float morechannelHeight = 6285;
};

// The channel buttons a record text makes, laid out in morechannel.
struct CatalogueLayout
{
    std::vector<ChannelButtonEntry> buttons;
    // The new height of morechannel when the last button reaches below 6285.
    std::optional<float> morechannelHeight;
};

// Builds the channel buttons from a record text ("name|sources|flags" joined
// by "##"). Records that are empty or have fewer than three fields are
// skipped; building stops at MaxChannels. Captions and tooltips follow the
// locale: names on 0x804, converted names on 0x404, channel numbers elsewhere,
// made from the names as shown (displayText). Records that start at or after
// elsewhereFrom (an offset into recordText) come from a list written
// elsewhere; by default none does.
CatalogueLayout buildCatalogue(const QString &recordText, const LocaleRule &rule,
                               const CatalogueFrame &frame, qsizetype elsewhereFrom = -1);

// A channel's sources: its tag split at every "@@" (an empty tag gives one
// empty source).
QStringList splitChannelSources(const QString &tag);

// What the list file's trailer brought besides the channels.
struct ListSettings
{
    QString versionTag;
    QString SiteAddress;
    QString UpdateAddress;
    QString Reserved4;
    QString Reserved5;
};

// The channels of the running program, numbered from 1, with their flags and
// the settings of the list they came from. The program makes one and hands
// it to whoever reads channels; the start-up and the list update replace its
// contents.
class ChannelCatalogue
{
public:
    void setChannels(std::vector<ChannelButtonEntry> channels);
    void setListSettings(ListSettings settings) { m_settings = std::move(settings); }
    void clear();

    int count() const { return int(m_channels.size()); }
    // Channel k (1..count()), nullptr outside.
    const ChannelButtonEntry *channel(int k) const;
    // The flags of channel k; none outside the catalogue.
    QString ChannelFlags(int k) const;
    QStringList sources(int k) const;
    const ListSettings &listSettings() const { return m_settings; }

private:
    std::vector<ChannelButtonEntry> m_channels; // channel k at k - 1
    ListSettings m_settings;
};

} // namespace kestova
