#pragma once

// Channel logos from the web, kept on disk: each address is fetched once
// through the program's HTTP client, a few at a time, within tight bounds
// (a small body of an image type, a short wait), and what arrived is kept in
// the cache folder under a name made from its address, so later runs read
// it from there. A logo that cannot be had is asked for again only in a
// later run.

#include "platform/UrlFetcher.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>

namespace kestova {

class LogoFetcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int Parallel = 4;
    static constexpr qint64 MaxBytes = 256 * 1024;

    // folder: the logos' cache ("logos" in the per-user cache folder by
    // default); fetcher: null for one of the program's own, made with
    // logoFetchLimits().
    explicit LogoFetcher(QString folder, std::unique_ptr<UrlFetcher> fetcher = nullptr, QObject *parent = nullptr);
    ~LogoFetcher() override;

    static QString defaultFolder();
    static FetchLimits logoFetchLimits();

    // Asks for a logo: arrived() follows from the event loop, from the cache
    // or the web; failed() when it cannot be had. An address asked for
    // already (waiting, fetched or failed) is not asked for again.
    void request(const QString &url);
    // Drops the logos still waiting for their turn (the list shows others).
    void dropWaiting();

    QString cachePath(const QString &url) const;
    int inFlight() const { return m_inFlight; }

Q_SIGNALS:
    void arrived(const QString &url, const QByteArray &bytes);
    void failed(const QString &url);

private:
    void pump();
    void take(const QString &url);
    void finish(const QString &url, const UrlBody &body);

    QString m_folder;
    std::unique_ptr<UrlFetcher> m_fetcher;
    std::deque<QString> m_waiting;
    QSet<QString> m_asked;
    int m_inFlight = 0;
    bool m_pumpQueued = false;
    bool m_closing = false; // fetches broken off by the destructor report nothing
};

// An answer that may be a logo: a whole 2xx answer of an image type (or
// none said) that is not empty and fits MaxBytes.
bool acceptableLogoAnswer(const UrlBody &body);

} // namespace kestova
