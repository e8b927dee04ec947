#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/HeldHttpAnswer.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace kestova {

// Why a fetch brought no answer.
enum class FetchFailure {
    None,         // an answer arrived (its status says the rest)
    HostNotFound, // the host name did not resolve
    Refused,      // the server refused the connection
    TimedOut,     // no answer, or not the whole of it, within the fetch's bounds
    NoHttpAnswer, // the connection closed without an HTTP answer (none, or an ICY or garbage one)
    Other,        // closed early, TLS, a body too large, an address not fetched...
};

// The body of one HTTP(S) answer, read whole.
struct UrlBody
{
    // An HTTP answer arrived whole, whatever its status.
    bool received = false;
    int status = 0;          // HTTP status code of the final answer
    QByteArray contentType;  // its Content-Type header
    QByteArray bytes;        // the body, undecoded
    QString failure;         // why nothing usable arrived, for diagnostics
    FetchFailure failureKind = FetchFailure::Other; // None once an answer arrived
    QString finalUrl;        // where the answer came from, after redirects
    // With FetchLimits::hold: the answer kept going after its first bytes
    // (they and the rest of the connection); dropping it closes it.
    std::shared_ptr<HeldHttpAnswer> held;

    // A whole 2xx answer: the body is what the server meant to serve.
    bool ok() const { return received && status >= 200 && status < 300; }
};

// What a blocking fetch lets run while it waits.
enum class WhileFetching {
    // Every pending event: the windows stay usable (clicks included).
    ProcessAllEvents,
    // Timers, sockets and repaints, but no mouse or key input: those wait in
    // the queue until the fetch is over.
    HoldUserInput,
};

// Bounds of one fetch, so a dead or hostile server can neither hang the
// caller nor fill its memory.
struct FetchLimits
{
    int answerTimeoutMs = 10000;         // request sent -> first answer
    int transferTimeoutMs = 20000;       // request sent -> last byte
    qint64 maxBodyBytes = 4 * 1024 * 1024; // a longer body is a failure
    int maxRedirects = 5;
    // When above zero, a body that has started but then brings nothing new
    // for this long fails (a long transfer limit alone would let a silent
    // server hold a large download for its whole length).
    int stallTimeoutMs = 0;
    // When above zero, only the body's first bytes are wanted: the fetch
    // ends once this many have arrived and reports them as the body (so a
    // live stream can be sniffed without being downloaded).
    qint64 firstBytesOnly = 0;
    // With firstBytesOnly: once they are in, the connection is not ended but
    // handed over in the report (UrlBody::held), with every byte read so far.
    std::optional<HeldAnswerBounds> hold;
};

// Headers a fetcher sends with each of its requests, for servers that answer
// only certain clients (a stream's own user agent or referrer). An empty
// user agent leaves the program's own; a header whose name or value would
// break its line is not sent.
struct RequestHeaders
{
    QByteArray userAgent;
    QByteArray referrer;
    std::vector<std::pair<QByteArray, QByteArray>> others; // (name, value), in order
};

// Fetches web addresses. Only http and https addresses are fetched; anything
// else fails at once. Failures are never thrown or shown: they come back as
// a body that is not received.
class UrlFetcher
{
public:
    virtual ~UrlFetcher() = default;

    // Blocks until the body is read or the fetch has failed, running a local
    // event loop meanwhile (see WhileFetching). Callers must tolerate other
    // handlers running inside this call.
    virtual UrlBody fetch(const QString &url, WhileFetching whileFetching) = 0;

    // Starts a fetch and returns at once; done runs later from the event
    // loop, and never once context is gone (a null context: always).
    virtual void fetchLater(const QString &url, QObject *context, std::function<void(UrlBody)> done) = 0;

    // Starts a fetch whose body is handed over in pieces as they arrive
    // instead of being kept, so a large body never sits whole in memory.
    // piece runs from the event loop for each part of a 2xx answer's body
    // (other answers' bodies are dropped); returning false ends the fetch as
    // a failure. done runs once at the end with the answer's status and no
    // bytes: a body that broke off, grew too large or stalled is a failure
    // there, whatever pieces came before it. Neither runs once context is
    // gone (a null context: always). This default fetches the body whole
    // and hands it over as one piece.
    virtual void fetchInPieces(const QString &url, QObject *context, std::function<bool(QByteArrayView)> piece,
                               std::function<void(UrlBody)> done);

    // Ends every fetch in progress: each reports a failure.
    virtual void abortAll() = 0;
};

// Over Qt Network. Every request goes to the server (the cache is never
// used). A fetch in progress when the fetcher is destroyed reports a failure.
class HttpUrlFetcher final : public UrlFetcher
{
public:
    explicit HttpUrlFetcher(FetchLimits limits = {}, RequestHeaders headers = {});
    ~HttpUrlFetcher() override;

    HttpUrlFetcher(const HttpUrlFetcher &) = delete;
    HttpUrlFetcher &operator=(const HttpUrlFetcher &) = delete;

    UrlBody fetch(const QString &url, WhileFetching whileFetching) override;
    void fetchLater(const QString &url, QObject *context, std::function<void(UrlBody)> done) override;
    void fetchInPieces(const QString &url, QObject *context, std::function<bool(QByteArrayView)> piece,
                       std::function<void(UrlBody)> done) override;
    void abortAll() override;

    const FetchLimits &limits() const { return m_limits; }

private:
    // Starts the request; null (and nothing started) for an address that is
    // not fetched at all, with the reason in *refusal.
    QObject *start(const QString &url, QObject *context, std::function<bool(QByteArrayView)> piece,
                   std::function<void(UrlBody)> done, QString *refusal);

    FetchLimits m_limits;
    // Made on first use; shared with the answers it holds.
    std::shared_ptr<QNetworkAccessManager> m_manager;
    RequestHeaders m_headers;
};

} // namespace kestova
