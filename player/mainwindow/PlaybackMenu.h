#pragma once

#include "mainwindow/Commands.h"
#include "platform/LocaleRule.h"

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace kestova {

// The entries of the video area's menu, by the locale rule: as written on a
// PRC system, converted on a Taiwan system, in English elsewhere.
struct PlaybackMenuTexts
{
    QString failOver, reconnect, statistics;
    QString playLastAtStart, keepSound;
    QString preConnect;
};
PlaybackMenuTexts playbackMenuTexts(const LocaleRule &rule);

// The menu a right click on the video area opens: fail-over, reconnect,
// pre-connect, the statistics hit, playing the last channel at start-up and keeping the
// sound between runs, each a checkable entry over its toggle command. The
// entries show the commands' state each time the menu opens; choosing one
// runs its command, which keeps the choice (playback takes it at once and
// the settings store keeps it for the next start).
class PlaybackMenu final : public QObject
{
    Q_OBJECT
public:
    // videoArea: every layer of the video area (the pictures and the covers
    // over them), where a right click opens the menu.
    PlaybackMenu(const QList<QWidget *> &videoArea, Commands &commands, const LocaleRule &rule,
                 QObject *parent = nullptr);
    ~PlaybackMenu() override;

    QMenu &menu() { return *m_menu; }
    QAction *failOverAction() const { return m_failOver; }
    QAction *reconnectAction() const { return m_reconnect; }
    QAction *statisticsAction() const { return m_statistics; }
    QAction *playLastAtStartAction() const { return m_playLastAtStart; }
    QAction *keepSoundAction() const { return m_keepSound; }
    QAction *preConnectAction() const { return m_preConnect; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The check marks as the commands say.
    void showStates();

    Commands &m_commands;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_failOver = nullptr;
    QAction *m_reconnect = nullptr;
    QAction *m_statistics = nullptr;
    QAction *m_playLastAtStart = nullptr;
    QAction *m_keepSound = nullptr;
    QAction *m_preConnect = nullptr;
};

} // namespace kestova
