/*
 * Queues logo addresses, skips repeats, and serves each from the disk cache or through the
 * fetcher, with at most Parallel in flight. request() schedules pump(), pump() hands waiting
 * addresses to take(), and each delivery or finish() calls pump() again to fill the freed slot.
 */
#include "platform/LogoFetcher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace kestova {

LogoFetcher::LogoFetcher(QString folder, std::unique_ptr<UrlFetcher> fetcher, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_fetcher(fetcher ? std::move(fetcher) : std::make_unique<HttpUrlFetcher>(logoFetchLimits()))
{
}

LogoFetcher::~LogoFetcher()
{
    // Set before aborting, so reports from the broken-off fetches only lower the count.
    m_closing = true;
    m_fetcher->abortAll();
}

QString LogoFetcher::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("logos"));
}

FetchLimits LogoFetcher::logoFetchLimits()
{
    FetchLimits limits;
    limits.answerTimeoutMs = 5000;
    limits.transferTimeoutMs = 10000;
    limits.stallTimeoutMs = 5000;
    limits.maxBodyBytes = MaxBytes;
    limits.maxRedirects = 3;
    return limits;
}

bool acceptableLogoAnswer(const UrlBody &body)
{
    if (!body.ok() || body.bytes.isEmpty() || body.bytes.size() > LogoFetcher::MaxBytes)
        return false;
    // For example "Image/PNG" lowercases to image/png and passes.
    const QByteArray type = body.contentType.trimmed().toLower();
    return type.isEmpty() || type.startsWith("image/") || type.startsWith("application/octet-stream");
}

QString LogoFetcher::cachePath(const QString &url) const
{
    // The hex SHA-1 of the address is 40 characters, so any address maps to a fixed file name
    // under m_folder.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(hash) + QStringLiteral(".logo"));
}

void LogoFetcher::request(const QString &url)
{
    if (url.isEmpty() || m_asked.contains(url))
        return;
    m_asked.insert(url);
    m_waiting.push_back(url);
    // Never from the caller's own call: a button's click or a view's change
    // goes on at once.
    if (!m_pumpQueued) {
        m_pumpQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_pumpQueued = false;
            pump();
        });
    }
}

void LogoFetcher::dropWaiting()
{
    // Waiting addresses leave m_asked too, so a later request() can queue them again.
    for (const QString &url : m_waiting)
        m_asked.remove(url);
    m_waiting.clear();
}

void LogoFetcher::pump()
{
    while (m_inFlight < Parallel && !m_waiting.empty()) {
        const QString url = m_waiting.front();
        m_waiting.pop_front();
        take(url);
    }
}

void LogoFetcher::take(const QString &url)
{
    QFile cached(cachePath(url));
    // A cached file counts only when it is non-empty and within MaxBytes; otherwise the address
    // goes to the web.
    if (cached.size() > 0 && cached.size() <= MaxBytes && cached.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = cached.readAll();
        // One at a time from the event loop, so a list of cached logos
        // never holds up the window.
        ++m_inFlight;
        QTimer::singleShot(0, this, [this, url, bytes] {
            --m_inFlight;
            Q_EMIT arrived(url, bytes);
            pump();
        });
        return;
    }
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // A non-HTTP address fails from the event loop without taking a slot, and stays in m_asked
        // for the rest of the run.
        QTimer::singleShot(0, this, [this, url] { Q_EMIT failed(url); });
        return;
    }
    ++m_inFlight;
    m_fetcher->fetchLater(url, this, [this, url](UrlBody body) { finish(url, body); });
}

void LogoFetcher::finish(const QString &url, const UrlBody &body)
{
    --m_inFlight;
    if (m_closing)
        return;
    if (!acceptableLogoAnswer(body)) {
        Q_EMIT failed(url);
    } else {
        QDir().mkpath(m_folder);
        QSaveFile file(cachePath(url));
        // QSaveFile replaces the cached file only on commit, so a short write leaves no partial
        // logo; the bytes are emitted either way.
        if (file.open(QIODevice::WriteOnly) && file.write(body.bytes) == body.bytes.size())
            file.commit();
        Q_EMIT arrived(url, body.bytes);
    }
    pump();
}

} // namespace kestova
