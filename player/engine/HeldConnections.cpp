/*
 * Opens HTTP connections to a channel ahead of the player and keeps an answer only when its first
 * bytes read as media. It later hands that answer to the player asking for the same target with
 * the same headers. HeldConnections owns the entries, and a HeldConnection handle drops its entry
 * on destruction unless a player took it. take() puts the answer's buffer in the stream registry
 * and returns a held-protocol address whose id the player's open() redeems once. An entry also
 * goes when its answer signals that it ended.
 */
#include "engine/HeldConnections.h"

#include "engine/EngineLog.h"
#include "platform/MediaSniffing.h"

#include <QUrl>

namespace kestova {

namespace {

// What a held answer's first bytes are read for: as much as a probe reads.
constexpr qint64 kSniffBytes = 2048;

bool isHttp(const QString &target)
{
    const QString scheme = QUrl(target).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

quint64 HeldStreamRegistry::add(std::shared_ptr<HeldAnswerBuffer> buffer)
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1, so 0 never names a stream; a stream id of 0 in an entry means none was
    // registered.
    const quint64 id = ++m_next;
    m_buffers.emplace(id, std::move(buffer));
    return id;
}

// One use only: the buffer leaves the registry when it is opened, so a second open of the same id
// gets null.
std::shared_ptr<HeldAnswerBuffer> HeldStreamRegistry::open(quint64 id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return nullptr;
    auto buffer = std::move(it->second);
    m_buffers.erase(it);
    return buffer;
}

void HeldStreamRegistry::remove(quint64 id)
{
    std::lock_guard lock(m_mutex);
    m_buffers.erase(id);
}

QString heldStreamAddress(quint64 id)
{
    return QStringLiteral("%1://%2").arg(QLatin1String(kHeldProtocol)).arg(id);
}

RequestHeaders requestHeadersOf(const HttpRequestOptions &options)
{
    RequestHeaders headers;
    headers.userAgent = options.userAgent.toUtf8();
    headers.referrer = options.referrer.toUtf8();
    for (const QString &line : options.headerLines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A line with no colon, or starting with one, is dropped; "X-Key : a b " becomes the pair
        // X-Key and "a b".
        if (colon <= 0)
            continue;
        headers.others.emplace_back(line.first(colon).trimmed().toUtf8(), line.sliced(colon + 1).trimmed().toUtf8());
    }
    return headers;
}

// Pairs compare in order, names ignoring case and surrounding spaces and values ignoring
// surrounding spaces; the same headers in another order do not match.
bool sameRequestHeaders(const RequestHeaders &a, const RequestHeaders &b)
{
    if (a.userAgent != b.userAgent || a.referrer != b.referrer || a.others.size() != b.others.size())
        return false;
    for (std::size_t i = 0; i < a.others.size(); ++i) {
        if (a.others[i].first.trimmed().toLower() != b.others[i].first.trimmed().toLower()
            || a.others[i].second.trimmed() != b.others[i].second.trimmed())
            return false;
    }
    return true;
}

HeldConnection::HeldConnection(HeldConnections &owner, quint64 id) : m_owner(&owner), m_id(id) {}

HeldConnection::~HeldConnection()
{
    // A taken entry is left alone here and lives until its answer ends.
    if (m_owner)
        m_owner->release(m_id);
}

bool HeldConnection::isAvailable() const
{
    const auto *e = m_owner ? m_owner->entry(m_id) : nullptr;
    return e && !e->taken && e->answer && e->answer->isLive();
}

bool HeldConnection::wasTaken() const
{
    const auto *e = m_owner ? m_owner->entry(m_id) : nullptr;
    return e && e->taken;
}

HeldConnections::HeldConnections(HeldAnswerBounds bounds, QObject *parent) : QObject(parent), m_bounds(bounds) {}

HeldConnections::~HeldConnections()
{
    // Every connection ends now, not from an event loop that may not turn
    // again; a reader still open sees its answer broken. A fetch still
    // awaiting its first bytes reports its end here, while the entries are
    // whole, not from their destruction below.
    for (auto &[id, e] : m_entries) {
        if (e.fetcher)
            e.fetcher->abortAll();
        if (e.answer) {
            // Disconnected first, so closing the answer queues no erase for an object that is
            // being destroyed.
            e.answer->disconnect(this);
            e.answer->close(QStringLiteral("the held connections went"));
        }
        if (e.stream)
            m_streams->remove(e.stream);
    }
    m_entries.clear();
}

std::unique_ptr<HeldConnection> HeldConnections::hold(const QString &address, const RequestHeaders &headers)
{
    const MediaSourceDecision decision = m_policy.check(address);
    // Targets the policy refuses, non-network targets and non-HTTP schemes are never held.
    if (!decision.allowed || !decision.network || !isHttp(decision.target))
        return nullptr;
    FetchLimits limits;
    // The stall bound covers both the wait for an answer and the transfer; the first kSniffBytes
    // bytes are what classifyBody sees.
    limits.answerTimeoutMs = m_bounds.stallMs;
    limits.transferTimeoutMs = m_bounds.stallMs;
    limits.firstBytesOnly = kSniffBytes;
    limits.hold = m_bounds;
    Entry e;
    e.target = decision.target;
    e.headers = headers;
    e.fetcher = std::make_unique<HttpUrlFetcher>(limits, headers);
    // Taken before the move, because the fetcher keeps its heap address once it is inside the
    // entry.
    HttpUrlFetcher *fetcher = e.fetcher.get();
    const quint64 id = addEntry(std::move(e));
    fetcher->fetchLater(decision.target, this, [this, id](const UrlBody &body) {
        // The handle may have released the entry before the fetch finished; the held answer is
        // then not kept.
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        // Only media is ever handed over: an error, a page or a playlist
        // is left for the player to open itself.
        if (body.ok() && body.held && classifyBody(body.bytes, body.contentType) == BodyKind::Media) {
            keep(id, body.held);
            return;
        }
        qCDebug(lcEngine).noquote() << "held:" << it->second.target << "not media, not held:" << body.status
                                    << body.failure;
    });
    return std::unique_ptr<HeldConnection>(new HeldConnection(*this, id));
}

std::unique_ptr<HeldConnection> HeldConnections::adopt(const QString &address, const RequestHeaders &headers,
                                                       std::shared_ptr<HeldHttpAnswer> answer)
{
    // A dead answer is refused, so every adopted entry starts live.
    if (!answer || !answer->isLive())
        return nullptr;
    Entry e;
    e.target = address;
    e.headers = headers;
    const quint64 id = addEntry(std::move(e));
    keep(id, std::move(answer));
    return std::unique_ptr<HeldConnection>(new HeldConnection(*this, id));
}

quint64 HeldConnections::addEntry(Entry entry)
{
    const quint64 id = ++m_nextId;
    m_entries.emplace(id, std::move(entry));
    return id;
}

void HeldConnections::keep(quint64 id, std::shared_ptr<HeldHttpAnswer> answer)
{
    // at() throws for an unknown id; both callers have only just made or found this entry.
    Entry &e = m_entries.at(id);
    e.answer = std::move(answer);
    // Queued: an answer may end inside a call that holds this entry.
    connect(e.answer.get(), &HeldHttpAnswer::ended, this, [this, id] { erase(id); }, Qt::QueuedConnection);
    qCDebug(lcEngine).noquote() << "held:" << e.target;
}

QString HeldConnections::take(const QString &target, const HttpRequestOptions &options)
{
    const RequestHeaders headers = requestHeadersOf(options);
    for (auto &[id, e] : m_entries) {
        // The first live, untaken entry for exactly this target and these headers wins; an answer
        // fetched with other headers is never handed over.
        if (e.taken || !e.answer || !e.answer->isLive() || e.target != target || !sameRequestHeaders(e.headers, headers))
            continue;
        // Marked taken before registering, so the handle's release no longer erases the entry;
        // from now on only the answer's end does.
        e.taken = true;
        e.answer->markTaken();
        e.stream = m_streams->add(e.answer->buffer());
        qCDebug(lcEngine).noquote() << "held: taken by a player:" << target;
        return heldStreamAddress(e.stream);
    }
    // Empty when no held answer matches.
    return {};
}

void HeldConnections::release(quint64 id)
{
    const auto it = m_entries.find(id);
    if (it != m_entries.end() && !it->second.taken)
        erase(id);
}

void HeldConnections::erase(quint64 id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // Moved out and unmapped first: by the time the entry's members are destroyed at the end of
    // this call, a fetch callback no longer finds the entry.
    Entry e = std::move(it->second);
    m_entries.erase(it);
    if (e.stream)
        m_streams->remove(e.stream);
    if (e.answer) {
        e.answer->disconnect(this);
        qCDebug(lcEngine).noquote() << "held: let go:" << e.target << e.answer->dropReason();
    }
}

const HeldConnections::Entry *HeldConnections::entry(quint64 id) const
{
    // The pointer is valid only until this entry is erased.
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

} // namespace kestova
