#pragma once

#include "platform/LocaleRule.h"
#include "platform/PlaybackSettings.h"

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace kestova {

class SettingsStore;

// The entries of the video area's menu, by the locale rule: as written on a
// PRC system, converted on a Taiwan system, in English elsewhere.
struct PlaybackMenuTexts
{
    QString failOver, reconnect, statistics;
};
PlaybackMenuTexts playbackMenuTexts(const LocaleRule &rule);

// The menu a right click on the video area opens: fail-over, reconnect and
// the statistics hit, each a checkable entry. A choice takes effect at once
// in the playback's settings and is written to the settings store, so the
// next start finds it.
class PlaybackMenu final : public QObject
{
    Q_OBJECT
public:
    // videoArea: every layer of the video area (the pictures and the covers
    // over them), where a right click opens the menu. settings: the
    // playback's own, read where each is used.
    PlaybackMenu(const QList<QWidget *> &videoArea, PlaybackSettings &settings, SettingsStore &store,
                 const LocaleRule &rule, QObject *parent = nullptr);
    ~PlaybackMenu() override;

    QMenu &menu() { return *m_menu; }
    QAction *failOverAction() const { return m_failOver; }
    QAction *reconnectAction() const { return m_reconnect; }
    QAction *statisticsAction() const { return m_statistics; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    PlaybackSettings &m_settings;
    SettingsStore &m_store;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_failOver = nullptr;
    QAction *m_reconnect = nullptr;
    QAction *m_statistics = nullptr;
};

} // namespace kestova
