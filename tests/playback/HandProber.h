#pragma once

// A race's prober whose probes end when the test says so.

#include "playback/SourceProber.h"

#include <QStringList>

#include <map>

namespace kestova::test {

// Probes that end when the test says so.
class HandProber final : public SourceProber
{
public:
    class Probe final : public PendingProbe
    {
    public:
        Probe(HandProber &owner, QString address) : m_owner(owner), m_address(std::move(address)) {}
        ~Probe() override
        {
            m_owner.m_live.erase(m_address);
            m_owner.ended << m_address;
        }

    private:
        HandProber &m_owner;
        QString m_address;
    };

    // A probe is known by its address, and its user agent when it has one.
    static QString nameOf(const ChannelSource &source)
    {
        return source.options.userAgent.isEmpty() ? source.address
                                                  : source.address + u'@' + source.options.userAgent;
    }

    std::unique_ptr<PendingProbe> probe(const ChannelSource &source, std::function<void(ProbeOutcome)> done) override
    {
        const QString name = nameOf(source);
        started << name;
        m_live[name] = std::move(done);
        return std::make_unique<Probe>(*this, name);
    }

    // The probe of that address reports (as its prober would, from the event
    // loop); false when no such probe runs.
    bool report(const QString &address, ProbeOutcome outcome)
    {
        const auto it = m_live.find(address);
        if (it == m_live.end())
            return false;
        const auto done = it->second;
        done(outcome);
        return true;
    }

    bool running(const QString &address) const { return m_live.count(address) > 0; }
    int runningCount() const { return int(m_live.size()); }

    QStringList started; // addresses, in the order their probes started
    QStringList ended;   // addresses whose probes were destroyed

private:
    std::map<QString, std::function<void(ProbeOutcome)>> m_live;
};

} // namespace kestova::test
