/*
 * Wires the user's playlist subscriptions into the running program. The constructor loads them,
 * logging each load problem, and routes both handed-over playlists and refresh results to the
 * session's status text. It also builds the channel view menu and the logo loader.
 * startAfterFirstPaint then refreshes what is due and starts the logos, and the destructor aborts
 * fetches still under way.
 */
#include "app/ProgramSubscriptions.h"

#include "app/ExternalOpen.h"
#include "catalogue/PlaylistSource.h"
#include "mainwindow/ChannelLogos.h"
#include "mainwindow/ChannelViewMenu.h"
#include "mainwindow/TVscreen.h"
#include "platform/LogoFetcher.h"
#include "platform/SubscriptionSettings.h"
#include "platform/TextQuestion.h"
#include "playback/PlaybackSession.h"
#include "widgets/PictureBox.h"

#include <quorvel/DravoButton.h>

#include <QDateTime>
#include <QLoggingCategory>

namespace kestova {

namespace {

// Warnings show by default, while the info line with the subscription count appears only when
// logging rules enable it.
Q_LOGGING_CATEGORY(lcSubscriptions, "kestova.subscriptions", QtWarningMsg)

} // namespace

ProgramSubscriptions::ProgramSubscriptions(Parts parts, const LocaleRule &rule, const QString &folder)
    : QObject(&parts.window)
    , m_parts(parts)
    , m_rule(rule)
    , m_subscriptions(folder, parts.catalogue, rule)
    , m_fetcher(playlistFetchLimits())
{
    for (const QString &problem : m_subscriptions.load())
        qCWarning(lcSubscriptions).noquote() << problem;
    qCInfo(lcSubscriptions) << m_subscriptions.subscriptions().size() << "subscriptions in" << folder;

    m_parts.externalOpen.subscribeInto(m_subscriptions,
                                       [this](const QString &text) { m_parts.session.setStatusText(text); });
    connect(&m_subscriptions, &PlaylistSubscriptions::refreshed, this, [this](const SubscriptionRefresh &result) {
        // An empty text means the refresh has nothing to report, so the status line keeps what it
        // had.
        if (const QString text = m_subscriptions.refreshText(result); !text.isEmpty())
            m_parts.session.setStatusText(text);
    });

    ChannelViewMenu::Hooks hooks;
    hooks.refresh = [this](const QString &id) { refresh(id); };
    // The prompt is the Chinese label, converted by the locale rule, on a Chinese system, and the
    // English label elsewhere.
    hooks.askName = [this](const QString &current) {
        const QString label = m_rule.isChinese() ? m_rule.convert(QStringLiteral("订阅的名称：")) : QStringLiteral("Name:");
        return askText(&m_parts.window, label, current);
    };
    m_menu = new ChannelViewMenu(*m_parts.window.controls().morechannel, m_subscriptions, m_parts.session,
                                 m_parts.questions, m_rule, std::move(hooks));
    m_logos = new ChannelLogos(m_parts.window, m_parts.catalogue,
                               std::make_unique<LogoFetcher>(LogoFetcher::defaultFolder()));
}

ProgramSubscriptions::~ProgramSubscriptions()
{
    // Replies still on the way find no one to call.
    m_fetcher.abortAll();
}

void ProgramSubscriptions::startAfterFirstPaint()
{
    const SubscriptionSettings settings = readSubscriptionSettings(m_parts.settings);
    // The current UTC time and the configured refresh age decide which subscriptions count as due.
    m_subscriptions.refreshDue(m_fetcher, QDateTime::currentDateTimeUtc(), settings.refreshAge());
    m_logos->start();
}

void ProgramSubscriptions::refresh(const QString &id)
{
    if (id.isEmpty())
        m_subscriptions.refreshAll(m_fetcher);
    else
        m_subscriptions.refresh(id, m_fetcher);
}

} // namespace kestova
