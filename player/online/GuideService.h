#pragma once

// The programme guide of the running program: the guides of every address
// (a subscription's and the user's), fetched in the background, cached on
// disk, fetched again once a day and on demand, and read off the UI thread.
// A failed fetch keeps the cached guide. Whoever shows the guide takes
// guide() and listens to guideChanged().

#include "online/GuideBuild.h"
#include "online/GuideCache.h"
#include "online/XmltvReader.h"

#include "platform/UrlFetcher.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kestova {

class SettingsStore;
class StagedFile;

// The HTTP client's bounds for guides: tens of megabytes and minutes, but a
// server that stops sending is given up after a minute.
FetchLimits guideFetchLimits();

struct GuideServiceOptions
{
    QString cacheFolder = GuideCache::defaultFolder();
    FetchLimits fetchLimits = guideFetchLimits();
    GuideReadOptions read;
    int daysBefore = 1; // the kept window: yesterday...
    int daysAfter = 3;  // ...to three days after today
    qint64 refreshSeconds = 24 * 3600; // a cached guide this old is fetched again
    qint64 retrySeconds = 3600;        // after a failed fetch, the wait before the next
    int checkIntervalMs = 10 * 60 * 1000; // how often ages and the day are looked at
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// One address as the service knows it.
struct GuideSourceState
{
    QString address;
    std::optional<QDateTime> fetchedAt; // of the cached guide
    bool fetching = false;
    QString fetchFailure; // why the last fetch failed; empty after a good one
    bool read = false;    // a guide of this address was read
    GuideReadReport report;
};

// Hands a build from the worker thread to the service: a signal emitted on
// the worker, received on the UI thread through a queued connection.
class GuideBuildHandOver final : public QObject
{
    Q_OBJECT
signals:
    void built(const kestova::GuideBuild &build);
};

class GuideService final : public QObject
{
    Q_OBJECT
public:
    explicit GuideService(SettingsStore &settings, GuideServiceOptions options = {}, QObject *parent = nullptr);
    ~GuideService() override;

    // The addresses the subscriptions' headers name (x-tvg-url, url-tvg;
    // values holding several addresses are split at their commas).
    void setSubscriptionAddresses(const QStringList &headerValues);
    QStringList userAddresses() const;
    // Kept in the settings. False for text that is no http(s) address or
    // one listed already.
    bool addUserAddress(const QString &address);
    bool removeUserAddress(const QString &address);
    // Every address, the subscriptions' first.
    QStringList addresses() const;

    // Reads what is cached, fetches what is missing or a day old, and looks
    // at the ages from then on.
    void start();
    // Fetches every address now (one being fetched already goes on).
    void refreshNow();

    // The guide as last put together; empty, never null, before that.
    std::shared_ptr<const GuideIndex> guide() const { return m_guide; }
    QList<GuideSourceState> sources() const;
    // Fetching or reading is under way.
    bool busy() const;
    // The window of time the guide keeps now.
    GuideWindow currentWindow() const;

signals:
    void guideChanged();
    void sourcesChanged();

private:
    struct Source
    {
        bool fetching = false;
        QString fetchFailure;
        std::optional<QDateTime> lastAttempt;
        // The end of the last good fetch: its file takes the cache's place
        // only once the next reading has looked at it.
        std::optional<QDateTime> lastFetched;
        bool read = false;
        GuideReadReport report;
        std::shared_ptr<StagedFile> download; // fetched, waiting for the next build
    };

    void addressesChanged();
    void checkAges();
    void fetch(const QString &address);
    void fetchEnded(const QString &address, const std::shared_ptr<StagedFile> &download, const UrlBody &end);
    void requestBuild();
    void startBuild();
    void takeBuild(const GuideBuild &build);

    SettingsStore &m_settings;
    GuideServiceOptions m_options;
    GuideCache m_cache;
    std::unique_ptr<HttpUrlFetcher> m_fetcher;
    QStringList m_subscriptionAddresses;
    QHash<QString, Source> m_sources;
    std::shared_ptr<const GuideIndex> m_guide;
    QTimer m_ageTimer;
    bool m_started = false;
    bool m_closing = false;
    bool m_building = false;
    bool m_buildWanted = false;
    quint64 m_generation = 0;
    GuideWindow m_builtWindow;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    GuideBuildHandOver m_handOver;
    // Last, so it goes first: its end waits for the task it runs.
    QThreadPool m_pool;
};

} // namespace kestova
