#include "platform/UrlFetcher.h"

#include "platform/ReplyAbort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace kestova {
namespace {

// The agent name the program has always sent.
const QByteArray UserAgent = QByteArrayLiteral("VB Project");

// One request and its body. Lives as a child of the fetcher's manager and
// deletes itself once it has reported.
class FetchJob final : public QObject
{
    Q_OBJECT
public:
    FetchJob(QNetworkReply *reply, const FetchLimits &limits, QObject *context,
             std::function<bool(QByteArrayView)> piece, std::function<void(UrlBody)> done,
             std::shared_ptr<QNetworkAccessManager> manager)
        : QObject(manager.get()), m_reply(reply), m_maxBytes(limits.maxBodyBytes),
          m_firstBytesOnly(limits.firstBytesOnly), m_hold(limits.hold), m_managerRef(manager), m_context(context),
          m_guarded(context != nullptr), m_piece(std::move(piece)), m_done(std::move(done))
    {
        m_reply->setParent(this);
        // An answer that may be held is bounded from its start: the network
        // stops reading once this much waits.
        if (m_hold)
            m_reply->setReadBufferSize(m_hold->networkBufferBytes);
        // Before the failing slots below, so the kind is known when the
        // abort reports.
        connect(&m_answerTimer, &QTimer::timeout, this, [this] { m_timedOut = true; });
        connect(&m_transferTimer, &QTimer::timeout, this, [this] { m_timedOut = true; });
        m_answerTimer.setSingleShot(true);
        m_transferTimer.setSingleShot(true);
        m_stallTimer.setSingleShot(true);
        m_stallTimer.setInterval(limits.stallTimeoutMs);
        connect(&m_answerTimer, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("no answer within %1 ms").arg(m_answerTimer.interval()));
        });
        connect(&m_transferTimer, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("transfer not done within %1 ms").arg(m_transferTimer.interval()));
        });
        connect(&m_stallTimer, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("nothing new arrived for %1 ms").arg(m_stallTimer.interval()));
        });
        m_answerTimer.start(limits.answerTimeoutMs);
        m_transferTimer.start(limits.transferTimeoutMs);

        connect(m_reply, &QNetworkReply::metaDataChanged, this, &FetchJob::headersArrived);
        connect(m_reply, &QNetworkReply::readyRead, this, &FetchJob::readBody);
        connect(m_reply, &QNetworkReply::finished, this, &FetchJob::replyFinished);
    }

    // Ends the request now; it reports the failure. Not for use inside the
    // reply's own signals (see failSoon).
    void fail(const QString &why)
    {
        if (!m_reply)
            return; // held: no longer this job's
        if (m_failure.isEmpty())
            m_failure = why;
        if (m_reply->isRunning())
            m_reply->abort(); // finished follows at once
    }

private:
    // Inside the reply's own signals the network layer is still working on
    // it, so the abort waits for the event loop.
    void failSoon(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
        QMetaObject::invokeMethod(
            this, [this] { fail(m_failure); }, Qt::QueuedConnection);
    }

    void headersArrived()
    {
        m_answerTimer.stop();
        if (m_stallTimer.interval() > 0)
            m_stallTimer.start();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (m_firstBytesOnly <= 0 && length.isValid() && length.toLongLong() > m_maxBytes)
            failSoon(QStringLiteral("the body of %1 bytes is larger than %2").arg(length.toLongLong()).arg(m_maxBytes));
    }

    void readBody()
    {
        m_answerTimer.stop();
        if (!m_reply->isOpen())
            return; // aborted: nothing more to read
        if (!m_failure.isEmpty() || m_haveFirstBytes) {
            m_reply->readAll(); // dropped: the request is ending
            return;
        }
        // A held answer's bytes past its first ones stay with the network
        // for the held answer to take as its bound allows.
        const QByteArray arrived = m_hold && m_firstBytesOnly > 0 ? m_reply->read(m_firstBytesOnly - m_body.size())
                                                                  : m_reply->readAll();
        if (arrived.isEmpty())
            return;
        if (m_stallTimer.interval() > 0)
            m_stallTimer.start();
        m_received += arrived.size();
        if (m_piece) {
            handOver(arrived);
            return;
        }
        m_body += arrived;
        if (m_firstBytesOnly > 0 && m_body.size() >= m_firstBytesOnly && m_hold) {
            holdAnswer();
            return;
        }
        if (m_firstBytesOnly > 0 && m_body.size() >= m_firstBytesOnly) {
            // Enough seen: the rest is not fetched.
            m_body.truncate(m_firstBytesOnly);
            m_haveFirstBytes = true;
            abortReplySoon(this, m_reply);
            return;
        }
        if (m_body.size() > m_maxBytes) {
            m_body.clear();
            failSoon(QStringLiteral("the body is larger than %1 bytes").arg(m_maxBytes));
        }
    }

    // The first bytes are in: they are reported, and the connection goes on
    // in a held answer that has every byte read so far.
    void holdAnswer()
    {
        m_haveFirstBytes = true;
        m_answerTimer.stop();
        m_transferTimer.stop();
        m_stallTimer.stop();
        disconnect(m_reply, nullptr, this, nullptr);
        UrlBody result;
        result.received = true;
        result.failureKind = FetchFailure::None;
        result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentType = m_reply->rawHeader("Content-Type");
        result.finalUrl = m_reply->url().toString();
        result.bytes = m_body.first(m_firstBytesOnly);
        QNetworkReply *reply = std::exchange(m_reply, nullptr);
        // Dropped from the event loop: its owner may let go of it inside
        // the reply's own signals.
        result.held = std::shared_ptr<HeldHttpAnswer>(new HeldHttpAnswer(reply, m_managerRef.lock(), std::move(m_body), *m_hold),
                                                      [](HeldHttpAnswer *answer) {
                                                          answer->drop(QStringLiteral("let go"));
                                                          answer->deleteLater();
                                                      });
        auto done = std::exchange(m_done, nullptr);
        const bool contextAlive = !m_guarded || !m_context.isNull();
        deleteLater();
        if (done && contextAlive)
            done(std::move(result));
    }

    // A piece of a body that is handed over rather than kept. Only a 2xx
    // answer's body goes to the receiver; any other is dropped.
    void handOver(const QByteArray &arrived)
    {
        if (m_received > m_maxBytes) {
            failSoon(QStringLiteral("the body is larger than %1 bytes").arg(m_maxBytes));
            return;
        }
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300)
            return;
        const bool contextAlive = !m_guarded || !m_context.isNull();
        if (!contextAlive) {
            failSoon(QStringLiteral("nobody receives the body any more"));
            return;
        }
        if (!m_piece(QByteArrayView(arrived)))
            failSoon(QStringLiteral("the receiver stopped the body after %1 bytes").arg(m_received));
    }

    void replyFinished()
    {
        m_answerTimer.stop();
        m_transferTimer.stop();
        m_stallTimer.stop();
        readBody();

        UrlBody result;
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Errors 201..299 and 401..499 are HTTP answers with an error status:
        // their bodies arrived like any other.
        const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
            || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
        if (m_failure.isEmpty() && error == QNetworkReply::NoError && !m_haveFirstBytes && bodyCutShort())
            m_failure = QStringLiteral("the connection closed after %1 of %2 bytes")
                            .arg(m_received)
                            .arg(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (!m_failure.isEmpty()) {
            result.failure = m_failure;
        } else if (error == QNetworkReply::NoError || (statusError && status.isValid())
                   || (m_haveFirstBytes && status.isValid())) {
            result.received = true;
            result.status = status.toInt();
            result.contentType = m_reply->rawHeader("Content-Type");
            result.bytes = std::move(m_body);
        } else {
            result.failure = m_reply->errorString();
        }

        result.failureKind = result.received ? FetchFailure::None : failureKind(error);
        result.finalUrl = m_reply->url().toString();

        // Reported once; the job goes with the event loop's next turn.
        auto done = std::move(m_done);
        m_done = nullptr;
        const bool contextAlive = !m_guarded || !m_context.isNull();
        deleteLater();
        if (done && contextAlive)
            done(std::move(result));
    }

    FetchFailure failureKind(QNetworkReply::NetworkError error) const
    {
        if (m_timedOut)
            return FetchFailure::TimedOut;
        switch (error) {
        case QNetworkReply::HostNotFoundError: return FetchFailure::HostNotFound;
        case QNetworkReply::ConnectionRefusedError: return FetchFailure::Refused;
        case QNetworkReply::TimeoutError: return FetchFailure::TimedOut;
        // Qt Network reads an answer that is not HTTP as the server closing.
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProtocolFailure: return FetchFailure::NoHttpAnswer;
        default: return FetchFailure::Other;
        }
    }

    // Fewer bytes than announced: the server broke off. (A compressed body
    // is announced by its compressed length, so it is not compared.)
    bool bodyCutShort() const
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!length.isValid() || !(encoding.isEmpty() || encoding == "identity"))
            return false;
        return m_received < length.toLongLong();
    }

    QNetworkReply *m_reply; // null once handed to a held answer
    qint64 m_maxBytes;
    qint64 m_firstBytesOnly;
    std::optional<HeldAnswerBounds> m_hold;
    // A job lives as the manager's child, so it refers to the manager weakly;
    // a held answer it makes shares the manager, which the connection needs.
    std::weak_ptr<QNetworkAccessManager> m_managerRef;
    bool m_haveFirstBytes = false;
    bool m_timedOut = false;
    QPointer<QObject> m_context;
    bool m_guarded; // a context was given: report only while it lives
    std::function<bool(QByteArrayView)> m_piece; // set: the body is handed over, not kept
    std::function<void(UrlBody)> m_done;
    QByteArray m_body;
    qint64 m_received = 0; // body bytes read, kept or handed over
    QString m_failure;
    QTimer m_answerTimer;
    QTimer m_transferTimer;
    QTimer m_stallTimer;
};

// Even a refusal is reported from the event loop, as callers expect.
void reportRefusal(QObject *context, std::function<void(UrlBody)> done, const QString &refusal)
{
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(), [done = std::move(done), refusal] {
        UrlBody body;
        body.failure = refusal;
        done(std::move(body));
    });
}

bool isFetchedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool staysOnItsLine(const QByteArray &text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

void setHeaders(QNetworkRequest &request, const RequestHeaders &headers)
{
    const bool ownAgent = !headers.userAgent.isEmpty() && staysOnItsLine(headers.userAgent);
    request.setHeader(QNetworkRequest::UserAgentHeader, ownAgent ? headers.userAgent : UserAgent);
    if (!headers.referrer.isEmpty() && staysOnItsLine(headers.referrer))
        request.setRawHeader("Referer", headers.referrer);
    for (const auto &[name, value] : headers.others) {
        if (!name.isEmpty() && staysOnItsLine(name) && !name.contains(':') && staysOnItsLine(value))
            request.setRawHeader(name, value);
    }
}

} // namespace

HttpUrlFetcher::HttpUrlFetcher(FetchLimits limits, RequestHeaders headers)
    : m_limits(limits), m_headers(std::move(headers))
{
}

HttpUrlFetcher::~HttpUrlFetcher()
{
    abortAll();
}

void HttpUrlFetcher::abortAll()
{
    if (!m_manager)
        return;
    for (FetchJob *job : m_manager->findChildren<FetchJob *>(Qt::FindDirectChildrenOnly))
        job->fail(QStringLiteral("aborted"));
}

QObject *HttpUrlFetcher::start(const QString &url, QObject *context, std::function<bool(QByteArrayView)> piece,
                               std::function<void(UrlBody)> done, QString *refusal)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || !isFetchedScheme(target) || target.host().isEmpty()) {
        *refusal = QStringLiteral("not an http or https address: \"%1\"").arg(url);
        return nullptr;
    }
    if (!m_manager)
        m_manager = std::make_shared<QNetworkAccessManager>();

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    setHeaders(request, m_headers);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    QNetworkReply *reply = m_manager->get(request);
    return new FetchJob(reply, m_limits, context, std::move(piece), std::move(done), m_manager);
}

UrlBody HttpUrlFetcher::fetch(const QString &url, WhileFetching whileFetching)
{
    // Only locals after the loop: a handler run inside it may destroy this
    // fetcher, which makes the job report and the loop end.
    QEventLoop loop;
    UrlBody result;
    bool reported = false;
    QString refusal;
    QPointer<QObject> job = start(
        url, &loop, nullptr,
        [&](UrlBody body) {
            result = std::move(body);
            reported = true;
            loop.quit();
        },
        &refusal);
    if (!job) {
        result.failure = refusal;
        return result;
    }
    loop.exec(whileFetching == WhileFetching::HoldUserInput ? QEventLoop::ExcludeUserInputEvents
                                                            : QEventLoop::AllEvents);
    if (!reported) {
        // The loop was ended from outside (the program is quitting).
        if (job)
            qobject_cast<FetchJob *>(job.data())->fail(QStringLiteral("interrupted"));
        result = {};
        result.failure = QStringLiteral("interrupted");
    }
    return result;
}

void HttpUrlFetcher::fetchLater(const QString &url, QObject *context, std::function<void(UrlBody)> done)
{
    QString refusal;
    if (start(url, context, nullptr, done, &refusal))
        return;
    reportRefusal(context, std::move(done), refusal);
}

void HttpUrlFetcher::fetchInPieces(const QString &url, QObject *context, std::function<bool(QByteArrayView)> piece,
                                   std::function<void(UrlBody)> done)
{
    QString refusal;
    if (start(url, context, std::move(piece), done, &refusal))
        return;
    reportRefusal(context, std::move(done), refusal);
}

void UrlFetcher::fetchInPieces(const QString &url, QObject *context, std::function<bool(QByteArrayView)> piece,
                               std::function<void(UrlBody)> done)
{
    fetchLater(url, context, [piece = std::move(piece), done = std::move(done)](UrlBody body) {
        if (body.ok() && !body.bytes.isEmpty() && !piece(QByteArrayView(body.bytes))) {
            body = {};
            body.failure = QStringLiteral("the receiver stopped the body");
        }
        body.bytes.clear();
        done(std::move(body));
    });
}

} // namespace kestova

#include "UrlFetcher.moc"
