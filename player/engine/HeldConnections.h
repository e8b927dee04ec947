#pragma once

#include "engine/HttpRequestOptions.h"
#include "engine/MediaSourcePolicy.h"
#include "platform/HeldHttpAnswer.h"
#include "platform/UrlFetcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace kestova {

class HeldConnections;

// The held answers a player has taken, each under a number, until the
// engine's stream protocol opens it (on a libmpv thread). Shared by the
// held connections and every libmpv handle the protocol is registered with.
class HeldStreamRegistry
{
public:
    quint64 add(std::shared_ptr<HeldAnswerBuffer> buffer);
    // The buffer under number id, taken out: each opens once.
    std::shared_ptr<HeldAnswerBuffer> open(quint64 id);
    void remove(quint64 id);

private:
    std::mutex m_mutex;
    quint64 m_next = 0;
    std::map<quint64, std::shared_ptr<HeldAnswerBuffer>> m_buffers;
};

// The engine's stream protocol for held answers: "kestova-held://<number>".
inline constexpr char kHeldProtocol[] = "kestova-held";
QString heldStreamAddress(quint64 id);

// One held answer. Destroying it drops the connection, unless a player has
// already taken it (then destroying it changes nothing).
class HeldConnection
{
public:
    virtual ~HeldConnection();

    HeldConnection(const HeldConnection &) = delete;
    HeldConnection &operator=(const HeldConnection &) = delete;

    // The answer is still there for a player: not dropped, ended or taken.
    // (While its first bytes are still awaited it is not there yet.)
    bool isAvailable() const;
    bool wasTaken() const;

private:
    friend class HeldConnections;
    HeldConnection(HeldConnections &owner, quint64 id);

    QPointer<HeldConnections> m_owner;
    quint64 m_id;
};

// HTTP(S) answers kept going so that the player which opens that source
// next reads the bytes already received and then the rest of the same
// connection, instead of asking the server again (its time to first byte
// is paid once). One per program, on the UI thread; the players' engines
// take answers at their loads, the probes hand theirs over.
//
// Only an answer whose first bytes are in and are media (not a playlist,
// not an error status or a page) is ever handed to a player; the player
// opens any other source itself. An answer not taken within its bound is
// dropped, and so is every answer still held when this object goes.
class HeldConnections : public QObject
{
    Q_OBJECT
public:
    explicit HeldConnections(HeldAnswerBounds bounds = {}, QObject *parent = nullptr);
    ~HeldConnections() override;

    // Asks for address with the source's HTTP options now and keeps the
    // answer. nullptr when the address is not HTTP(S) or the media-source
    // policy refuses it.
    std::unique_ptr<HeldConnection> hold(const QString &address, const RequestHeaders &headers);
    // Keeps an answer a probe already has open (its first bytes found to be
    // media), asked for address with headers. nullptr for no answer.
    std::unique_ptr<HeldConnection> adopt(const QString &address, const RequestHeaders &headers,
                                          std::shared_ptr<HeldHttpAnswer> answer);

    // The player's side: a live media answer held for this address (after
    // the media-source policy) and these options is taken, and the address
    // to load instead is returned; empty when there is none.
    QString take(const QString &target, const HttpRequestOptions &options);

    const HeldAnswerBounds &bounds() const { return m_bounds; }
    const std::shared_ptr<HeldStreamRegistry> &streams() const { return m_streams; }
    // Answers kept now (pending, held or taken and still read).
    int count() const { return int(m_entries.size()); }

private:
    friend class HeldConnection;
    struct Entry
    {
        QString target;
        RequestHeaders headers;
        std::unique_ptr<HttpUrlFetcher> fetcher; // while the first bytes are awaited
        std::shared_ptr<HeldHttpAnswer> answer;  // media only
        quint64 stream = 0;                      // taken: its number in the registry
        bool taken = false;
    };

    quint64 addEntry(Entry entry);
    void keep(quint64 id, std::shared_ptr<HeldHttpAnswer> answer);
    void release(quint64 id);
    void erase(quint64 id);
    const Entry *entry(quint64 id) const;

    HeldAnswerBounds m_bounds;
    MediaSourcePolicy m_policy;
    std::shared_ptr<HeldStreamRegistry> m_streams = std::make_shared<HeldStreamRegistry>();
    std::map<quint64, Entry> m_entries;
    quint64 m_nextId = 0;
};

// The headers a player's HTTP options send, as the probes send them.
RequestHeaders requestHeadersOf(const HttpRequestOptions &options);
// Whether two requests carry the same options.
bool sameRequestHeaders(const RequestHeaders &a, const RequestHeaders &b);

} // namespace kestova
