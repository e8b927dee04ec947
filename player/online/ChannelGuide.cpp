/*
 * Caches, per catalogue channel, the id of the guide channel that matches it. The matcher is built
 * only at the first look-up after setGuide, and setGuide drops it together with the cached
 * matches.
 */
#include "online/ChannelGuide.h"

namespace kestova {

namespace {

QString queryKey(const GuideChannelQuery &channel)
{
    // The 0x1f separator keeps the fields apart, so a name "ab" with an empty id gives a different
    // key from a name "a" with the id "b".
    return channel.name + QChar(0x1f) + channel.tvgId + QChar(0x1f) + channel.tvgName;
}

} // namespace

ChannelGuide::ChannelGuide() : m_guide(std::make_shared<const GuideIndex>()) {}

void ChannelGuide::setGuide(std::shared_ptr<const GuideIndex> guide)
{
    m_guide = guide ? std::move(guide) : std::make_shared<const GuideIndex>();
    m_matcher.reset();
    m_matched.clear();
}

const GuideChannel *ChannelGuide::channelOf(const GuideChannelQuery &channel) const
{
    if (m_guide->channels().empty())
        return nullptr;
    const QString key = queryKey(channel);
    auto it = m_matched.constFind(key);
    if (it == m_matched.cend()) {
        if (!m_matcher)
            m_matcher.emplace(*m_guide);
        // A channel with no match is cached as an empty id, so it is not matched again until the
        // next index.
        it = m_matched.insert(key, m_matcher->match(channel).guideChannelId);
    }
    return it->isEmpty() ? nullptr : m_guide->channel(*it);
}

NowNext ChannelGuide::nowNext(const GuideChannelQuery &channel, qint64 at) const
{
    const GuideChannel *found = channelOf(channel);
    return found ? m_guide->nowNext(found->id, at) : NowNext{};
}

} // namespace kestova
