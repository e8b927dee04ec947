#pragma once

#include "catalogue/ChannelSource.h"
#include "engine/HttpRequestOptions.h"
#include "playback/RetryTimer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kestova {

class CatalogueService;
class Playback;

// One answer asked for ahead and kept: destroying it lets the answer go
// (it changes nothing once a player has taken the answer).
class AnswerHeldAhead
{
public:
    virtual ~AnswerHeldAhead() = default;
    // Its first bytes are in and are media, and no player has taken it.
    virtual bool isReady() const = 0;
};

// The owner of a held answer (anything with isAvailable()) kept as one;
// nothing for nullptr.
template<typename Held> std::unique_ptr<AnswerHeldAhead> heldAhead(std::unique_ptr<Held> held)
{
    struct Keeping final : AnswerHeldAhead
    {
        explicit Keeping(std::unique_ptr<Held> h) : held(std::move(h)) {}
        bool isReady() const override { return held->isAvailable(); }
        std::unique_ptr<Held> held;
    };
    if (!held)
        return nullptr;
    return std::make_unique<Keeping>(std::move(held));
}

// The channel button under the pointer, asked for before the click: once
// the pointer has rested on a channel's button for HoverMs, the source a
// click would open first (the remembered one of a raced start, else the
// first) is asked for with its HTTP options and its answer held, so the
// player that opens it at the click reads what already came instead of
// waiting for the server. Nothing plays and no statistics hit is sent: the
// click's own start does both as always.
//
// With fail-over on, a start whose first source is held ready plays it
// without a probe (the race's own probe would ask the server again).
//
// At most one answer is held. It is dropped when the pointer leaves the
// button (unless the click started the channel meanwhile), HoldMs after it
// was asked for, when another channel or an input starts, when the
// catalogue changes, when the choice goes off and at drop(). The channel
// already on and sources that are not HTTP(S) are not asked for.
class PreConnect final : public QObject
{
    Q_OBJECT
public:
    // Asks for address with those options and keeps the answer; nullptr
    // when it cannot be held.
    using Hold = std::function<std::unique_ptr<AnswerHeldAhead>(const QString &address,
                                                                const HttpRequestOptions &options)>;

    static constexpr int HoverMs = 300;
    static constexpr int HoldMs = 5000;

    // The timers of the pointer's rest and of the held answer's bound
    // (tests drive their own; nullptr: a QtRetryTimer each). Playback's
    // settings are read at each use, and its race, when there is one,
    // decides which source a start opens first; every race of playback is
    // told what this holds ready (one pre-connect per playback). The
    // catalogue and playback's session outlive this.
    PreConnect(const CatalogueService &catalogue, Playback &playback, Hold hold, RetryTimer *hoverTimer = nullptr,
               RetryTimer *boundTimer = nullptr, QObject *parent = nullptr);
    ~PreConnect() override;

    // The pointer came over channel k's button, or left it.
    void pointerEntered(int k);
    void pointerLeft(int k);
    // The choice may have changed: off, nothing is pending or held.
    void followChoice();
    // Nothing pending, nothing held (the window closes).
    void drop();

    // The channel whose answer is held (0: none), and its source's address.
    int heldChannel() const { return m_held ? m_heldChannel : 0; }
    // The source's answer is held here, ready for a player.
    bool holdsReady(const ChannelSource &source) const;
    const QString &heldAddress() const { return m_heldAddress; }
    // The channel whose button the pointer rests on, waiting for HoverMs
    // (0: none).
    int waitingChannel() const { return m_hoverTimer->isPending() ? m_hovered : 0; }

Q_SIGNALS:
    // An answer is held for channel k now, or none is any more.
    void held(int k, const QString &address);
    void dropped();

private:
    void hoverElapsed();
    void onChannelStarted();
    // Channel k was started and its player has not stopped.
    bool channelIsOn(int k) const;
    void release();

    const CatalogueService &m_catalogue;
    Playback &m_playback;
    Hold m_hold;
    std::unique_ptr<RetryTimer> m_ownHoverTimer, m_ownBoundTimer;
    RetryTimer *m_hoverTimer;
    RetryTimer *m_boundTimer;

    int m_hovered = 0;
    std::unique_ptr<AnswerHeldAhead> m_held;
    int m_heldChannel = 0;
    QString m_heldAddress;
    HttpRequestOptions m_heldOptions;
    // The click started the held channel: the player has taken (or is
    // about to take) the answer, the pointer leaving no longer drops it, and
    // a later rest on the button asks anew.
    bool m_started = false;
};

// Whether a source's address can be asked for ahead: HTTP or HTTPS.
bool preConnectable(const QString &address);

} // namespace kestova
