#include "app/KestovaProgram.h"

#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/SettingsStore.h"

namespace kestova {

KestovaProgram::KestovaProgram(const QString &programDirectory)
    : m_localeRule(LocaleRule::fromSystem())
    , m_settings(std::make_unique<QtSettingsStore>())
    , m_tvPlayer(std::make_unique<MpvWmpControl>())
    , m_tvPlayer2(std::make_unique<MpvRealControl>())
{
    // Channel lists may name clips relative to the program directory.
    m_tvPlayer->setBaseDirectory(programDirectory);
    m_tvPlayer2->setBaseDirectory(programDirectory);
    m_startForm = std::make_unique<StartForm>(*this, *m_settings, *m_tvPlayer, *m_tvPlayer2,
                                              StartupTargets{m_catalogue, m_volume, m_programVersion},
                                              m_localeRule, programDirectory);
}

KestovaProgram::~KestovaProgram() = default;

void KestovaProgram::start()
{
    m_startForm->load();
    m_startForm->show();
}

TVscreen &KestovaProgram::loadMainWindow()
{
    if (m_window)
        return *m_window;
    m_window = std::make_unique<TVscreen>(*m_settings, *m_tvPlayer, *m_tvPlayer2, m_localeRule);
    m_window->registerWindowToUnload(m_startForm.get());
    QObject::connect(m_window.get(), &TVscreen::unloaded, m_window.get(), [this] { m_catalogue.clear(); });
    m_window->load();
    m_playback = new TVscreenPlayback(*m_window, m_catalogue, m_volume, m_pointer, m_localeRule);
    return *m_window;
}

void KestovaProgram::showMainWindow()
{
    m_window->show();
    m_window->activateWindow();
    m_window->raise();
}

} // namespace kestova
