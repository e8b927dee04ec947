/*
 * Builds a new menu on each right click on the channel list, for choosing which catalogue view is
 * shown and for managing playlist subscriptions. The menu lists the maker's channel list first.
 * Each subscription follows as a single choice, as a submenu of All plus its groups, or, when
 * byGroup is set, as a submenu with one view per group. All choices share one exclusive action
 * group, and a subscription without planned views shows disabled. Refresh, rename and remove act
 * on the shown subscription through the hooks and the question presenter, and their messages go to
 * the session's status text.
 */
#include "mainwindow/ChannelViewMenu.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/PlaylistSubscriptions.h"
#include "platform/DisplayText.h"
#include "platform/QuestionPresenter.h"
#include "playback/PlaybackSession.h"

#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace kestova {

ChannelViewMenu::ChannelViewMenu(QWidget &list, PlaylistSubscriptions &subscriptions, PlaybackSession &session,
                                 QuestionPresenter &questions, const LocaleRule &rule, Hooks hooks)
    : QObject(&list)
    , m_list(list)
    , m_subscriptions(subscriptions)
    , m_session(session)
    , m_questions(questions)
    , m_rule(rule)
    , m_hooks(std::move(hooks))
{
    // The channel buttons leave their right clicks to the list beneath.
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    // menu() builds a new QMenu every time, so checks and counts match the subscriptions at the
    // moment of the click.
    connect(&list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menu()->popup(m_list.mapToGlobal(at)); });
}

ChannelViewMenu::~ChannelViewMenu() = default;

QString ChannelViewMenu::text(const char *chinese, const char *english) const
{
    // Chinese text passes through the rule's conversion; any other rule takes the English text.
    return m_rule.isChinese() ? m_rule.convert(QString::fromUtf8(chinese)) : QString::fromUtf8(english);
}

QMenu *ChannelViewMenu::menu()
{
    // Replacing m_menu destroys the previous menu together with its actions.
    m_menu = std::make_unique<QMenu>(&m_list);
    build(*m_menu);
    return m_menu.get();
}

void ChannelViewMenu::build(QMenu &menu)
{
    // The group is a child of the menu and is destroyed with it; it keeps one view choice checked
    // across all submenus.
    auto *views = new QActionGroup(&menu);
    const QString shownId = m_subscriptions.shownId();
    const int shownView = m_subscriptions.shownView();
    const auto choice = [&](QMenu &into, const QString &caption, bool checked, std::function<void()> run) {
        // Names from playlists are plain text; '&' is no accelerator.
        QAction *action = into.addAction(displayText(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setCheckable(true);
        action->setChecked(checked);
        views->addAction(action);
        connect(action, &QAction::triggered, this, std::move(run));
    };

    // An empty shownId means the maker's catalogue is shown, so its choice is the checked one.
    choice(menu, text("节目单", "Channel list"), shownId.isEmpty(), [this] { showMakersCatalogue(); });
    for (const Subscription &subscription : m_subscriptions.subscriptions()) {
        const QString id = subscription.id;
        const PlaylistViews *planned = m_subscriptions.views(id);
        if (!planned) {
            QAction *broken = menu.addAction(displayText(subscription.name));
            broken->setEnabled(false);
            continue;
        }
        // A playlist not split by group and with fewer than two groups gets one choice, showing
        // the channel count of view 0.
        if (!planned->byGroup && planned->groups.size() < 2) {
            const int count = planned->view(0).channelCount();
            choice(menu, QStringLiteral("%1 (%2)").arg(subscription.name).arg(count), id == shownId,
                   [this, id] { showView(id, 0); });
            continue;
        }
        if (!planned->byGroup) {
            // The whole playlist by its groups, or one group of it.
            QMenu *groups = menu.addMenu(QStringLiteral("%1 (%2)")
                                             .arg(displayText(subscription.name))
                                             .arg(planned->view(0).channelCount())
                                             .replace(QLatin1Char('&'), QLatin1String("&&")));
            // In a grouped playlist, view 0 is the whole list and group g is view g + 1, so the
            // second group (g = 1) is view 2.
            choice(*groups, text("全部", "All") + QStringLiteral(" (%1)").arg(planned->view(0).channelCount()),
                   id == shownId && shownView == 0, [this, id] { showView(id, 0); });
            groups->addSeparator();
            for (int g = 0; g < int(planned->groups.size()); ++g) {
                const ChannelGroup &group = planned->groups[std::size_t(g)];
                choice(*groups, QStringLiteral("%1 (%2)").arg(groupCaption(group, m_rule)).arg(group.channels.size()),
                       id == shownId && shownView == g + 1, [this, id, g] { showView(id, g + 1); });
            }
            continue;
        }
        // Too many channels for one view: one view per group.
        QMenu *groups = menu.addMenu(displayText(subscription.name).replace(QLatin1Char('&'), QLatin1String("&&")));
        // A split playlist has no whole view: group g is view g, and planned->count() bounds the
        // loop.
        for (int g = 0; g < planned->count(); ++g) {
            const ChannelGroup &group = planned->groups[std::size_t(g)];
            choice(*groups, QStringLiteral("%1 (%2)").arg(groupCaption(group, m_rule)).arg(group.channels.size()),
                   id == shownId && g == shownView, [this, id, g] { showView(id, g); });
        }
    }

    menu.addSeparator();
    QAction *refreshAll = menu.addAction(text("更新全部订阅", "Refresh every subscription"));
    // Refreshing all needs at least one subscription and a refresh hook; the hook receives an
    // empty id.
    refreshAll->setEnabled(!m_subscriptions.subscriptions().empty() && bool(m_hooks.refresh));
    connect(refreshAll, &QAction::triggered, this, [this] { m_hooks.refresh({}); });
    // The entries for a single subscription appear only while a subscription is shown.
    const Subscription *shown = m_subscriptions.store().find(shownId);
    if (!shown)
        return;
    QAction *refresh = menu.addAction(text("更新此订阅", "Refresh this subscription"));
    // Disabled while that subscription is already refreshing.
    refresh->setEnabled(bool(m_hooks.refresh) && !m_subscriptions.refreshing(shownId));
    connect(refresh, &QAction::triggered, this, [this, shownId] { m_hooks.refresh(shownId); });
    QAction *rename = menu.addAction(text("重命名此订阅…", "Rename this subscription…"));
    rename->setEnabled(bool(m_hooks.askName));
    connect(rename, &QAction::triggered, this, [this, shownId, name = shown->name] {
        // A cancelled or blank answer changes nothing; any other name is stored trimmed.
        if (const auto given = m_hooks.askName(name); given && !given->trimmed().isEmpty())
            m_subscriptions.rename(shownId, given->trimmed());
    });
    QAction *remove = menu.addAction(text("删除此订阅", "Remove this subscription"));
    connect(remove, &QAction::triggered, this, [this, shownId, name = shown->name] {
        // The question uses the subscription's name as it was when the menu was built.
        const QString question = m_rule.isChinese()
                                     ? m_rule.convert(QStringLiteral("删除订阅“%1”？")).arg(displayText(name))
                                     : QStringLiteral("Remove the subscription \"%1\"?").arg(displayText(name));
        if (!m_questions.confirm(question))
            return;
        // A non-empty return is an error text, which goes to the status line.
        if (const QString error = m_subscriptions.remove(shownId); !error.isEmpty())
            m_session.setStatusText(error);
    });
}

void ChannelViewMenu::showView(const QString &id, int view)
{
    // Any text that show() returns goes to the status line.
    const QString word = m_subscriptions.show(id, view);
    if (!word.isEmpty())
        m_session.setStatusText(word);
}

void ChannelViewMenu::showMakersCatalogue()
{
    // Through the subscriptions' catalogue service, which everything follows.
    m_subscriptions.showMakersCatalogue();
}

} // namespace kestova
