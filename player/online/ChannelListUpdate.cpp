#include "online/ChannelListUpdate.h"

#include "online/UpdateLog.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/UpdateServerText.h"
#include "online/UpdateTexts.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"
#include "platform/UrlFetcher.h"

#include <QCoreApplication>

namespace kestova {

using namespace updatetexts;

namespace {

// The list file ends with a line break after its last '#'.
const QByteArray ListFileEnd = QByteArrayLiteral("\r\n");

} // namespace

const char *outcomeName(ChannelListUpdate::Outcome outcome)
{
    using O = ChannelListUpdate::Outcome;
    switch (outcome) {
    case O::AlreadyRunning: return "already running";
    case O::Cancelled: return "cancelled";
    case O::Abandoned: return "abandoned";
    case O::NoVersionRecord: return "no version record: up to date";
    case O::NotReached: return "update address not reached";
    case O::DownloadFailed: return "second download failed";
    case O::Current: return "the loaded version is current";
    case O::NoUsableList: return "no usable list in the answer";
    case O::WriteFailed: return "the list file could not be written";
    case O::Updated: return "updated";
    }
    return "?";
}

ChannelListUpdate::ChannelListUpdate(UpdatePanelView &view, UrlFetcher &fetcher, LocaleRule localeRule,
                                     CatalogueService &catalogue)
    : m_view(view), m_fetcher(fetcher), m_rule(std::move(localeRule)), m_catalogue(catalogue)
{
}

ChannelListUpdate::~ChannelListUpdate()
{
    *m_alive = false;
    // A download still waiting ends now instead of at its time-out.
    if (m_running)
        m_fetcher.abortAll();
}

void ChannelListUpdate::setLine(int line, const QString &text)
{
    if (const auto shown = localeText(m_rule, text))
        m_view.setPromptLine(line, *shown);
}

void ChannelListUpdate::clearLine(int line)
{
    setLine(line, QString());
}

void ChannelListUpdate::showConnecting()
{
    setLine(1, Connecting);
    for (int line = 2; line <= 4; ++line)
        clearLine(line);
}

void ChannelListUpdate::restoreDefaultLines()
{
    for (int line = 1; line <= int(DefaultLines.size()); ++line)
        setLine(line, DefaultLines[std::size_t(line - 1)]);
}

void ChannelListUpdate::message(const QString &text)
{
    if (const auto shown = localeText(m_rule, text))
        m_view.showMessage(*shown);
}

void ChannelListUpdate::showConnectionFailure()
{
    setLine(2, ConnectionFailed);
    setLine(3, ClickCancel);
}

void ChannelListUpdate::openPanel()
{
    m_view.showPanel();
}

void ChannelListUpdate::cancel()
{
    m_view.hidePanel();
    restoreDefaultLines();
    if (m_running) {
        // Only the first download takes clicks; it ends at once.
        qCInfo(lcUpdate) << "cancelled by the user";
        m_cancelled = true;
        m_fetcher.abortAll();
    }
}

ChannelListUpdate::Outcome ChannelListUpdate::start()
{
    if (m_running) {
        qCInfo(lcUpdate) << "UpdateStart pressed while an update runs: ignored";
        return Outcome::AlreadyRunning;
    }
    const std::shared_ptr<bool> alive = m_alive;
    struct Running
    {
        ChannelListUpdate &update;
        std::shared_ptr<bool> alive;
        ~Running()
        {
            if (*alive)
                update.m_running = false;
        }
    } running{*this, alive};
    m_running = true;
    m_cancelled = false;

    const auto finish = [&](Outcome outcome) {
        qCInfo(lcUpdate) << "update ended:" << outcomeName(outcome);
        return outcome;
    };

    // The version record, with the windows taking input meanwhile.
    const QString address = m_catalogue.listSettings().UpdateAddress;
    qCInfo(lcUpdate) << "fetching the version record from" << address;
    const UrlBody record = m_fetcher.fetch(address, WhileFetching::ProcessAllEvents);
    if (!*alive)
        return Outcome::Abandoned;
    if (m_cancelled)
        return finish(Outcome::Cancelled);
    if (!record.ok()) {
        // No answer at all is a failed connection, not an up-to-date list.
        qCWarning(lcUpdate) << "no answer from" << address << ":" << record.failure << "status" << record.status;
        showConnecting();
        showConnectionFailure();
        return finish(Outcome::NotReached);
    }
    if (!UpdateServerText(record.bytes).hasVersionRecord()) {
        message(UpToDateMessage);
        if (!*alive)
            return Outcome::Abandoned;
        m_view.hidePanel();
        return finish(Outcome::NoVersionRecord);
    }

    m_view.resetChannelListScroll();
    showConnecting();

    // The list itself, user input held back until it is in.
    m_view.setBusy(true);
    const UrlBody download = m_fetcher.fetch(address, WhileFetching::HoldUserInput);
    if (!*alive)
        return Outcome::Abandoned;
    m_view.setBusy(false);
    // Clicks made during the download reach the windows now, while this
    // update still runs: a press on UpdateStart among them is ignored
    // instead of starting a second update once this one has ended.
    QCoreApplication::processEvents();
    if (!*alive)
        return Outcome::Abandoned;
    const UpdateServerText text(download.bytes);
    if (!download.ok() || !text.hasVersionRecord()) {
        qCWarning(lcUpdate) << "second download unusable:" << download.failure << "status" << download.status
                            << "bytes" << download.bytes.size();
        showConnectionFailure();
        return finish(Outcome::DownloadFailed);
    }
    setLine(2, ReadingVersion);

    const QString version = m_catalogue.versionTag();
    if (text.listsVersion(version)) {
        qCInfo(lcUpdate) << "the server lists the loaded version" << version;
        message(UpToDateMessage);
        if (!*alive)
            return Outcome::Abandoned;
        restoreDefaultLines();
        m_view.hidePanel();
        return finish(Outcome::Current);
    }

    if (text.asksForNotice())
        m_view.openNotice();
    setLine(3, Receiving);

    // Only a list the start-up can read replaces the one in place.
    const std::optional<QByteArray> list = text.newList();
    if (!list || !readScrambledList(*list)) {
        qCWarning(lcUpdate) << "the answer holds no usable list after the last \"%%%\"";
        showConnectionFailure();
        return finish(Outcome::NoUsableList);
    }
    const QString directory = m_catalogue.listWriteDirectory();
    const QString path = listFilePath(directory, QLatin1String(ScrambledListFileName));
    if (!replaceFileAtomically(path, *list + ListFileEnd)) {
        qCWarning(lcUpdate) << "cannot write" << path;
        showConnectionFailure();
        return finish(Outcome::WriteFailed);
    }
    qCInfo(lcUpdate) << "wrote" << list->size() + ListFileEnd.size() << "bytes to" << path;
    if (directory != m_catalogue.programDirectory()) {
        // The per-user folder stands in for the read-only one from now on,
        // with everything else the old folder held.
        copyMissingListFiles(m_catalogue.programDirectory(), directory);
        m_catalogue.moveTo(directory);
    }

    if (m_rule.isChinese()) {
        setLine(4, Updated);
        message(UpdatedMessage);
        if (!*alive)
            return Outcome::Abandoned;
        m_view.hidePanel();
        restoreDefaultLines();
    }
    m_catalogue.reload();
    return finish(Outcome::Updated);
}

} // namespace kestova
