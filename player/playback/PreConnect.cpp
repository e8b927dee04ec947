#include "playback/PreConnect.h"

#include "catalogue/CatalogueService.h"
#include "platform/PlaybackSettings.h"
#include "playback/ChannelRace.h"
#include "playback/Playback.h"
#include "playback/PlaybackSession.h"
#include "playback/SourceRequest.h"

#include <QPointer>
#include <QUrl>

namespace kestova {

bool preConnectable(const QString &address)
{
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

PreConnect::PreConnect(const CatalogueService &catalogue, Playback &playback, Hold hold, RetryTimer *hoverTimer,
                       RetryTimer *boundTimer, QObject *parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_playback(playback)
    , m_hold(std::move(hold))
    , m_ownHoverTimer(hoverTimer ? nullptr : std::make_unique<QtRetryTimer>())
    , m_ownBoundTimer(boundTimer ? nullptr : std::make_unique<QtRetryTimer>())
    , m_hoverTimer(hoverTimer ? hoverTimer : m_ownHoverTimer.get())
    , m_boundTimer(boundTimer ? boundTimer : m_ownBoundTimer.get())
{
    connect(&playback.session(), &PlaybackSession::channelChanged, this, &PreConnect::onChannelStarted);
    // The buttons are numbered anew: what was asked for may be another
    // channel's now.
    connect(&catalogue, &CatalogueService::changed, this, &PreConnect::drop);
    // Playback may outlive this or go first (both are the window's).
    playback.setHeldAhead([self = QPointer<PreConnect>(this)](const ChannelSource &source) {
        return self && self->holdsReady(source);
    });
}

PreConnect::~PreConnect()
{
    m_hoverTimer->cancel();
    m_boundTimer->cancel();
}

void PreConnect::pointerEntered(int k)
{
    if (!m_playback.settings().preConnect)
        return;
    if (m_held && m_heldChannel == k && !m_started)
        return; // back on the button before the answer was dropped
    m_hovered = k;
    m_hoverTimer->start(HoverMs, [this] { hoverElapsed(); });
}

void PreConnect::pointerLeft(int k)
{
    if (m_hovered == k) {
        m_hoverTimer->cancel();
        m_hovered = 0;
    }
    if (m_held && m_heldChannel == k && !m_started)
        release();
}

void PreConnect::followChoice()
{
    if (!m_playback.settings().preConnect)
        drop();
}

void PreConnect::drop()
{
    m_hoverTimer->cancel();
    m_hovered = 0;
    release();
}

bool PreConnect::holdsReady(const ChannelSource &source) const
{
    return m_held && source.address == m_heldAddress && m_heldOptions == requestOptions(source.options)
           && m_held->isReady();
}

bool PreConnect::channelIsOn(int k) const
{
    const Channel &on = m_playback.session().channel();
    return on.listed() && on.number == k && m_playback.session().playState() != PlayState::Stopped;
}

void PreConnect::hoverElapsed()
{
    const int k = m_hovered;
    m_hovered = 0;
    if (!m_playback.settings().preConnect || channelIsOn(k))
        return;
    const Channel *channel = m_catalogue.channel(k);
    if (!channel || channel->sources.isEmpty())
        return;
    const ChannelRace *race = m_playback.race();
    const int source = race ? race->firstSourceOfStart(*channel) : 0;
    const QString &address = channel->sources.at(source);
    // A new hover drops the old answer first: at most one is held.
    release();
    if (!preConnectable(address))
        return;
    const HttpRequestOptions options = requestOptions(channelSourceOptions(*channel, source));
    m_held = m_hold(address, options);
    if (!m_held)
        return;
    m_heldChannel = k;
    m_heldAddress = address;
    m_heldOptions = options;
    m_started = false;
    m_boundTimer->start(HoldMs, [this] { release(); });
    Q_EMIT held(k, address);
}

void PreConnect::onChannelStarted()
{
    const Channel &on = m_playback.session().channel();
    // The catalogue's channel k, or 0 for an input opened by hand.
    const int started = on.listed() ? on.number : 0;
    if (m_hovered && started == m_hovered) {
        // Clicked before the rest was over: the start opens it itself.
        m_hoverTimer->cancel();
        m_hovered = 0;
    }
    if (!m_held)
        return;
    if (started == m_heldChannel)
        m_started = true; // kept until its bound for the start that takes it
    else
        release();
}

void PreConnect::release()
{
    m_boundTimer->cancel();
    if (!m_held)
        return;
    m_held.reset();
    m_heldChannel = 0;
    m_heldAddress.clear();
    m_heldOptions = {};
    m_started = false;
    Q_EMIT dropped();
}

} // namespace kestova
