#include "mainwindow/PlaybackMenu.h"

#include "platform/SettingsStore.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace kestova {

PlaybackMenuTexts playbackMenuTexts(const LocaleRule &rule)
{
    if (!rule.isChinese())
        return {QStringLiteral("Switch to a backup source automatically"),
                QStringLiteral("Reconnect automatically"), QStringLiteral("Send viewing statistics")};
    return {rule.convert(QStringLiteral("自动切换备用源")), rule.convert(QStringLiteral("断线自动重连")),
            rule.convert(QStringLiteral("发送收视统计"))};
}

PlaybackMenu::PlaybackMenu(const QList<QWidget *> &videoArea, PlaybackSettings &settings, SettingsStore &store,
                           const LocaleRule &rule, QObject *parent)
    : QObject(parent), m_settings(settings), m_store(store), m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("PlaybackMenu"));
    const PlaybackMenuTexts texts = playbackMenuTexts(rule);
    auto add = [this](const QString &text, bool checked) {
        QAction *action = m_menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::toggled, this, &PlaybackMenu::choose);
        return action;
    };
    m_failOver = add(texts.failOver, m_settings.failOver);
    m_reconnect = add(texts.reconnect, m_settings.reconnect);
    m_menu->addSeparator();
    m_statistics = add(texts.statistics, m_settings.statistics);

    for (QWidget *area : videoArea)
        if (area)
            area->installEventFilter(this);
}

PlaybackMenu::~PlaybackMenu() = default;

void PlaybackMenu::choose()
{
    m_settings.failOver = m_failOver->isChecked();
    m_settings.reconnect = m_reconnect->isChecked();
    m_settings.statistics = m_statistics->isChecked();
    writePlaybackSettings(m_store, m_settings); // best effort, as the window's placement
}

bool PlaybackMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestova
