#pragma once

#include "platform/InterfaceLanguage.h"

#include <QObject>

#include <array>

class QAction;
class QMenu;

namespace kestova {

class SettingsStore;

// The video menu's "界面语言": "跟随系统", "简体中文" or "繁體中文", one of
// them checked, kept in the settings store. The program reads the choice at
// its start (effectiveLocaleRule), so it takes effect at the next start, as
// the entry under the choices says. The texts are Chinese on every system:
// the user who needs the choice is the one whose system shows no Chinese.
class InterfaceLanguageMenu final : public QObject
{
    Q_OBJECT
public:
    InterfaceLanguageMenu(QMenu &videoMenu, SettingsStore &settings, const QString &restartNote,
                          QObject *parent = nullptr);

    QMenu &menu() const { return *m_menu; }
    QAction *action(InterfaceLanguage choice) const { return m_actions[std::size_t(choice)]; }

private:
    SettingsStore &m_settings;
    QMenu *m_menu = nullptr; // owned by the video menu
    std::array<QAction *, 3> m_actions{};
};

} // namespace kestova
