/*
 * Keeps the program's guide index current from two address lists, the subscription's and the
 * user's, merged by combineGuideAddresses. A timer checks each address and fetches it into the
 * cache when its copy is older than refreshSeconds. Each download or address change requests a
 * rebuild on a single-thread pool. Builds never overlap: a request during a build only sets
 * m_buildWanted, and takeBuild, reached through a queued signal, swaps in the new index and starts
 * the next build. Per-address state lives in m_sources, whose entry outlives a removed address
 * while its fetch runs.
 */
#include "online/GuideService.h"

#include "online/GuideLog.h"
#include "online/GuideSources.h"

#include "platform/FileAccess.h"
#include "platform/SettingsStore.h"

namespace kestova {

FetchLimits guideFetchLimits()
{
    FetchLimits limits;
    limits.answerTimeoutMs = 20 * 1000;
    limits.transferTimeoutMs = 15 * 60 * 1000;
    limits.stallTimeoutMs = 60 * 1000;
    // A guide may be large: up to 256 MiB of body and a quarter hour in all, but no more than a
    // minute without data.
    limits.maxBodyBytes = qint64(256) * 1024 * 1024;
    return limits;
}

GuideService::GuideService(SettingsStore &settings, GuideServiceOptions options, QObject *parent)
    : QObject(parent), m_settings(settings), m_options(std::move(options)), m_cache(m_options.cacheFolder),
      m_fetcher(std::make_unique<HttpUrlFetcher>(m_options.fetchLimits)),
      m_guide(std::make_shared<const GuideIndex>())
{
    // One reading at a time: two large guides read at once would hold two
    // sets of buffers.
    m_pool.setMaxThreadCount(1);
    // Queued, because built is emitted on the pool's worker thread while takeBuild must run on the
    // service's thread.
    connect(&m_handOver, &GuideBuildHandOver::built, this, &GuideService::takeBuild, Qt::QueuedConnection);
    m_ageTimer.setInterval(m_options.checkIntervalMs);
    connect(&m_ageTimer, &QTimer::timeout, this, &GuideService::checkAges);
}

GuideService::~GuideService()
{
    // Fetches end without reporting back; a reading in progress stops at
    // its next piece, and the pool waits for it.
    m_closing = true;
    // m_stop is shared with each running build, which checks it between pieces.
    m_stop->store(true);
    m_fetcher.reset();
    // This also waits for the release of an old index that takeBuild queued on the pool.
    m_pool.waitForDone();
}

void GuideService::setSubscriptionAddresses(const QStringList &headerValues)
{
    const QStringList addresses = splitGuideAddresses(headerValues);
    // The whole list is compared in order, so a reordering also counts as a change.
    if (addresses == m_subscriptionAddresses)
        return;
    m_subscriptionAddresses = addresses;
    addressesChanged();
}

QStringList GuideService::userAddresses() const
{
    return UserGuideAddresses(m_settings).addresses();
}

bool GuideService::addUserAddress(const QString &address)
{
    if (!UserGuideAddresses(m_settings).add(address))
        return false;
    addressesChanged();
    return true;
}

bool GuideService::removeUserAddress(const QString &address)
{
    if (!UserGuideAddresses(m_settings).remove(address))
        return false;
    // The cached file is deleted only when the subscription does not name the same address too.
    if (!addresses().contains(address.trimmed()))
        m_cache.remove(address.trimmed());
    addressesChanged();
    return true;
}

QStringList GuideService::addresses() const
{
    return combineGuideAddresses(m_subscriptionAddresses, userAddresses());
}

GuideWindow GuideService::currentWindow() const
{
    return GuideWindow::around(m_options.now(), m_options.zone, m_options.daysBefore, m_options.daysAfter);
}

void GuideService::start()
{
    if (m_started)
        return;
    m_started = true;
    m_cache.removeLeftovers();
    requestBuild(); // what is cached shows at once
    checkAges();
    m_ageTimer.start();
}

void GuideService::addressesChanged()
{
    const QStringList now = addresses();
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        // Entries of addresses no longer listed are dropped unless a fetch runs; fetchEnded drops
        // those when the fetch ends.
        if (!now.contains(it.key()) && !it->fetching)
            it = m_sources.erase(it);
        else
            ++it;
    }
    if (m_started) {
        requestBuild();
        checkAges();
    }
    emit sourcesChanged();
}

// Addresses already being fetched are skipped, so no address has two fetches at once.
void GuideService::refreshNow()
{
    for (const QString &address : addresses())
        if (!m_sources[address].fetching)
            fetch(address);
}

void GuideService::checkAges()
{
    const QDateTime now = m_options.now();
    for (const QString &address : addresses()) {
        // operator[] creates an empty entry for an address seen here for the first time.
        const Source &source = m_sources[address];
        if (source.fetching)
            continue;
        std::optional<QDateTime> fetched = m_cache.fetchedAt(address);
        // The later of the cache's time and this run's last success counts.
        if (source.lastFetched && (!fetched || *fetched < *source.lastFetched))
            fetched = source.lastFetched;
        // With refreshSeconds 86400, a guide fetched 20 hours ago is not stale, while one with no
        // time at all is. A failed attempt holds off the next one for retrySeconds.
        const bool stale = !fetched || fetched->secsTo(now) >= m_options.refreshSeconds;
        const bool mayTry = !source.lastAttempt || source.lastAttempt->secsTo(now) >= m_options.retrySeconds;
        if (stale && mayTry)
            fetch(address);
    }
    // A new day moves the kept window.
    const GuideWindow window = currentWindow();
    // Compared with the window of the last finished build; while a build runs, the next timer tick
    // repeats the check.
    if (!m_building && (window.from != m_builtWindow.from || window.to != m_builtWindow.to))
        requestBuild();
}

void GuideService::fetch(const QString &address)
{
    Source &source = m_sources[address];
    source.lastAttempt = m_options.now();
    // Shared, so that the piece callback, the end callback and, after success, the Source all keep
    // the file alive.
    auto download = std::make_shared<StagedFile>(m_cache.fileFor(address));
    if (!download->isOpen()) {
        source.fetchFailure = QStringLiteral("the cache cannot be written: ") + download->error();
        qCWarning(lcGuide) << "guide" << address << source.fetchFailure;
        emit sourcesChanged();
        return;
    }
    source.fetching = true;
    qCInfo(lcGuide) << "fetching guide" << address;
    m_fetcher->fetchInPieces(
        address, this, [download](QByteArrayView piece) { return download->append(piece); },
        [this, address, download](UrlBody end) {
            // The destructor sets m_closing first, so an end callback run while the fetcher is
            // torn down does nothing.
            if (!m_closing)
                fetchEnded(address, download, end);
        });
    emit sourcesChanged();
}

void GuideService::fetchEnded(const QString &address, const std::shared_ptr<StagedFile> &download, const UrlBody &end)
{
    Source &source = m_sources[address];
    source.fetching = false;
    // A fetch counts only if it succeeded, the file stayed writable and something arrived;
    // otherwise source.download is not replaced.
    if (end.ok() && download->isOpen() && download->size() > 0) {
        qCInfo(lcGuide) << "fetched guide" << address << download->size() << "bytes";
        source.fetchFailure.clear();
        source.lastFetched = m_options.now();
        source.download = download;
        requestBuild();
    } else {
        // The failure text is chosen in this order: cache write failure, empty body, HTTP status
        // when an answer came, and otherwise the fetcher's own message.
        if (end.ok() && !download->isOpen())
            source.fetchFailure = QStringLiteral("the cache cannot be written: ") + download->error();
        else if (end.ok())
            source.fetchFailure = QStringLiteral("the answer is empty");
        else if (end.received)
            source.fetchFailure = QStringLiteral("the server answered %1").arg(end.status);
        else
            source.fetchFailure = end.failure;
        qCWarning(lcGuide) << "guide" << address << "not fetched:" << source.fetchFailure
                           << "- the cached guide stays";
    }
    // An address removed during the fetch keeps its entry only until here.
    if (!addresses().contains(address))
        m_sources.remove(address);
    emit sourcesChanged();
}

void GuideService::requestBuild()
{
    // Any number of requests during one build result in a single follow-up build.
    if (m_building) {
        m_buildWanted = true;
        return;
    }
    startBuild();
}

void GuideService::startBuild()
{
    m_building = true;
    m_buildWanted = false;
    QList<GuideBuildSource> sources;
    for (const QString &address : addresses())
        sources << GuideBuildSource{address, m_cache.fileFor(address), std::exchange(m_sources[address].download, {})};
    const GuideWindow window = currentWindow();
    // Each build is numbered in order, and the number travels back on the result.
    const quint64 generation = ++m_generation;
    // The lambda copies what it needs; stop is the shared flag, so the destructor can end this
    // build.
    m_pool.start([sources, window, options = m_options.read, stop = m_stop, handOver = &m_handOver, generation] {
        GuideBuild build = buildGuide(sources, window, options, stop.get());
        build.generation = generation;
        emit handOver->built(build);
    });
    emit sourcesChanged();
}

void GuideService::takeBuild(const GuideBuild &build)
{
    m_building = false;
    // Recorded so that checkAges can tell when a new day has moved the window.
    m_builtWindow = build.window;
    // The old guide's many small allocations are freed on the worker, not
    // here.
    m_pool.start([old = std::exchange(m_guide, build.index)]() mutable { old.reset(); });

    for (const GuideBuildSourceResult &result : build.sources) {
        const auto it = m_sources.find(result.address);
        // Results for addresses removed during the build are skipped unless an entry for them
        // still exists.
        if (it == m_sources.end() && !addresses().contains(result.address))
            continue;
        Source &source = m_sources[result.address];
        source.read = result.read;
        source.report = result.report;
        // A rejection replaces the failure shown for the source; an empty one leaves the earlier
        // text.
        if (!result.rejected.isEmpty())
            source.fetchFailure = result.rejected;
        qCInfo(lcGuide).noquote() << "guide" << result.address
                                  << (result.read ? describeGuideRead(result.report) : QStringLiteral("not cached"))
                                  << (result.rejected.isEmpty() ? QString() : QStringLiteral("; ") + result.rejected);
    }
    emit guideChanged();
    // A request made during the build starts the next one now, and startBuild then emits
    // sourcesChanged.
    if (m_buildWanted)
        startBuild();
    else
        emit sourcesChanged();
}

QList<GuideSourceState> GuideService::sources() const
{
    QList<GuideSourceState> out;
    for (const QString &address : addresses()) {
        GuideSourceState state;
        state.address = address;
        // The fetch time comes from the cache even for addresses that have no entry.
        state.fetchedAt = m_cache.fetchedAt(address);
        const auto it = m_sources.constFind(address);
        if (it != m_sources.cend()) {
            state.fetching = it->fetching;
            state.fetchFailure = it->fetchFailure;
            state.read = it->read;
            state.report = it->report;
        }
        out << state;
    }
    return out;
}

// Busy while a build runs or any source is fetching.
bool GuideService::busy() const
{
    if (m_building)
        return true;
    for (const Source &source : m_sources)
        if (source.fetching)
            return true;
    return false;
}

} // namespace kestova
