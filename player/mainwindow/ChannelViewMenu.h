#pragma once

// The channel list's own menu (a right click on the list): which view the
// list shows, the maker's catalogue or one of the user's subscriptions (a
// big playlist group by group), and what can be done with the subscription
// shown: refresh, rename, remove.

#include "platform/LocaleRule.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace kestova {

class PlaylistSubscriptions;
class PlaybackSession;
class QuestionPresenter;

class ChannelViewMenu : public QObject
{
    Q_OBJECT
public:
    // Hooks: refresh takes a subscription's playlist again (an empty id:
    // every one); askName asks for a new name (nothing when cancelled).
    struct Hooks
    {
        std::function<void(const QString &id)> refresh;
        std::function<std::optional<QString>(const QString &current)> askName;
    };

    // list: the widget whose right click opens the menu (the channel list).
    ChannelViewMenu(QWidget &list, PlaylistSubscriptions &subscriptions, PlaybackSession &session,
                    QuestionPresenter &questions, const LocaleRule &rule, Hooks hooks);
    ~ChannelViewMenu() override;

    // The menu as it stands now, made afresh (tests read and trigger it).
    QMenu *menu();

    // Shows a subscription's view and puts the word on the channels it
    // leaves out on the status line.
    void showView(const QString &id, int view);
    void showMakersCatalogue();

private:
    QString text(const char *chinese, const char *english) const;
    void build(QMenu &menu);

    QWidget &m_list;
    PlaylistSubscriptions &m_subscriptions;
    PlaybackSession &m_session;
    QuestionPresenter &m_questions;
    LocaleRule m_rule;
    Hooks m_hooks;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace kestova
