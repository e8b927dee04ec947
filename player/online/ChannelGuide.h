#pragma once

// The guide as the window looks it up: the index last put together and,
// per catalogue channel, the guide channel that is its, matched once per
// index (a catalogue of a thousand channels is matched as its buttons are
// hovered, not all at each new guide).

#include "online/GuideChannelMatcher.h"
#include "online/GuideIndex.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace kestova {

class ChannelGuide
{
public:
    ChannelGuide();

    // A new index: what was matched against the old one is forgotten.
    void setGuide(std::shared_ptr<const GuideIndex> guide);
    const std::shared_ptr<const GuideIndex> &guide() const { return m_guide; }

    // The guide channel of a catalogue channel; nullptr when the guide has
    // none for it (or no programme of it).
    const GuideChannel *channelOf(const GuideChannelQuery &channel) const;
    NowNext nowNext(const GuideChannelQuery &channel, qint64 at) const;

private:
    std::shared_ptr<const GuideIndex> m_guide;
    // Made at the first look-up after a new index.
    mutable std::optional<GuideChannelMatcher> m_matcher;
    mutable QHash<QString, QString> m_matched; // query key -> guide channel id ("" for none)
};

} // namespace kestova
