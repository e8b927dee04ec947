/*
 * Builds the right-click menu of the video area, whose entries are checkable switches over the
 * Commands toggles. playbackMenuTexts picks the six labels by the locale rule. The constructor
 * adds one action per toggle, each wired to Commands::set. An event filter on every given
 * video-area widget opens the menu at the pointer. The check marks are reread from Commands by
 * showStates at construction, before each show and after each choice, so they follow Commands
 * rather than the clicks.
 */
#include "mainwindow/PlaybackMenu.h"


#include <QContextMenuEvent>
#include <QMenu>

namespace kestova {

// Non-Chinese locales get fixed English labels, and otherwise each Chinese label is passed through
// rule.convert. Both lists are brace-initialised in the struct's field order (failOver, reconnect,
// statistics, playLastAtStart, keepSound, preConnect), so they must keep that order even though
// the menu shows pre-connect third.
PlaybackMenuTexts playbackMenuTexts(const LocaleRule &rule)
{
    if (!rule.isChinese())
        return {QStringLiteral("Switch to a backup source automatically"),
                QStringLiteral("Reconnect automatically"), QStringLiteral("Send viewing statistics"),
                QStringLiteral("Play the last channel at start-up"),
                QStringLiteral("Keep volume and mute between runs"),
                QStringLiteral("Connect to the channel under the pointer ahead")};
    return {rule.convert(QStringLiteral("自动切换备用源")), rule.convert(QStringLiteral("断线自动重连")),
            rule.convert(QStringLiteral("发送收视统计")), rule.convert(QStringLiteral("启动时播放上次的频道")),
            rule.convert(QStringLiteral("保持音量和静音")), rule.convert(QStringLiteral("预连接"))};
}

PlaybackMenu::PlaybackMenu(const QList<QWidget *> &videoArea, Commands &commands, const LocaleRule &rule,
                           QObject *parent)
    : QObject(parent), m_commands(commands), m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("PlaybackMenu"));
    const PlaybackMenuTexts texts = playbackMenuTexts(rule);
    auto add = [this](const QString &text, Commands::Toggle toggle) {
        QAction *action = m_menu->addAction(text);
        action->setCheckable(true);
        // After Commands::set the marks of all six entries are reread, so each shows what Commands
        // reports rather than only the value just clicked.
        connect(action, &QAction::triggered, this, [this, toggle](bool checked) {
            m_commands.set(toggle, checked);
            showStates(); // as the command left it
        });
        return action;
    };
    // The order of the add calls is the menu's order, with separators setting statistics apart
    // from the connection entries and the start-up entries.
    m_failOver = add(texts.failOver, Commands::Toggle::FailOver);
    m_reconnect = add(texts.reconnect, Commands::Toggle::Reconnect);
    m_preConnect = add(texts.preConnect, Commands::Toggle::PreConnect);
    m_menu->addSeparator();
    m_statistics = add(texts.statistics, Commands::Toggle::Statistics);
    m_menu->addSeparator();
    m_playLastAtStart = add(texts.playLastAtStart, Commands::Toggle::PlayLastAtStart);
    m_keepSound = add(texts.keepSound, Commands::Toggle::KeepSound);
    // A key or another control may have turned a choice over meanwhile.
    connect(m_menu.get(), &QMenu::aboutToShow, this, &PlaybackMenu::showStates);
    // Syncs the marks once now, so they are right even before the first aboutToShow.
    showStates();

    // Null entries are skipped, and each installed filter routes that widget's events through
    // eventFilter below.
    for (QWidget *area : videoArea)
        if (area)
            area->installEventFilter(this);
}

PlaybackMenu::~PlaybackMenu() = default;

void PlaybackMenu::showStates()
{
    m_failOver->setChecked(m_commands.isOn(Commands::Toggle::FailOver));
    m_reconnect->setChecked(m_commands.isOn(Commands::Toggle::Reconnect));
    m_statistics->setChecked(m_commands.isOn(Commands::Toggle::Statistics));
    m_playLastAtStart->setChecked(m_commands.isOn(Commands::Toggle::PlayLastAtStart));
    m_keepSound->setChecked(m_commands.isOn(Commands::Toggle::KeepSound));
    m_preConnect->setChecked(m_commands.isOn(Commands::Toggle::PreConnect));
}

bool PlaybackMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        // popup does not block, and returning true consumes the event so the widget does no
        // context-menu handling of its own; every other event goes to the base filter.
        m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestova
