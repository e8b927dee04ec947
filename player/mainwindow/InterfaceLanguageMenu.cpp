/*
 * Adds a language submenu to the video menu, with one checkable action per choice in an exclusive
 * action group. The action matching the stored setting starts checked. Triggering an action only
 * writes the new choice to the settings store.
 */
#include "mainwindow/InterfaceLanguageMenu.h"

#include "platform/SettingsStore.h"

#include <QActionGroup>
#include <QMenu>

namespace kestova {

InterfaceLanguageMenu::InterfaceLanguageMenu(QMenu &videoMenu, SettingsStore &settings, const QString &restartNote,
                                             QObject *parent)
    : QObject(parent), m_settings(settings)
{
    videoMenu.addSeparator();
    m_menu = videoMenu.addMenu(InterfaceLanguageTitle);
    m_menu->setObjectName(QStringLiteral("InterfaceLanguageMenu"));
    auto *group = new QActionGroup(m_menu);
    const InterfaceLanguage chosen = readInterfaceLanguage(settings);
    const std::array<std::pair<InterfaceLanguage, QString>, 3> choices{{
        {InterfaceLanguage::FollowSystem, FollowSystemText},
        {InterfaceLanguage::SimplifiedChinese, SimplifiedChineseText},
        {InterfaceLanguage::TraditionalChinese, TraditionalChineseText},
    }};
    for (const auto &[choice, text] : choices) {
        QAction *action = m_menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(choice == chosen);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice = choice] { writeInterfaceLanguage(m_settings, choice); });
        // Indexed by the enum's value, so the three choices must map to 0..2 to fit the array.
        m_actions[std::size_t(choice)] = action;
    }
    m_menu->addSeparator();
    // A disabled entry that serves only as a note.
    m_menu->addAction(restartNote)->setEnabled(false);
}

} // namespace kestova
