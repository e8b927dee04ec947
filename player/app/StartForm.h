#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "platform/LocaleRule.h"

namespace kestova {

class CatalogueService;
class PlaybackSession;
class RealControl;
class SettingsStore;
class TVscreen;
class WmpControl;

// What the splash's start-up sequence needs from the program around it: the
// main window (and the open-media dialog) loaded hidden, and shown at the end.
class StartupHost
{
public:
    virtual ~StartupHost() = default;
    virtual TVscreen &loadMainWindow() = 0;
    virtual void showMainWindow() = 0;
    // The sequence has done the step named (for the start-up trace).
    virtual void startupStepDone(const char * /*step*/) {}
};

// What the start-up sequence fills in for the rest of the program; all of it
// outlives the splash.
struct StartupTargets
{
    CatalogueService &catalogue; // read from its program directory, shown by the window
    PlaybackSession &session;    // VolumeLevel and RealMuted
    QString &ProgramVersion;
};

// The splash window and the program's one-time start-up sequence.
class StartForm : public QWidget
{
    Q_OBJECT
public:
    StartForm(StartupHost &host, SettingsStore &settings, WmpControl &TVPlayer,
              RealControl &TVPlayer2, StartupTargets targets, const LocaleRule &localeRule,
              QWidget *parent = nullptr);
    ~StartForm() override;

    // Load: the Big5 table, then Timer1 runs the start-up sequence once,
    // half a second later.
    void load();
    // The start-up sequence itself (what Timer1's first tick runs).
    void runStartupSequence();

    QLabel *Label6() const { return m_label6; }
    QTimer &Timer1() { return m_timer1; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void activate();

    StartupHost &m_host;
    SettingsStore &m_settings;
    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    StartupTargets m_targets;
    LocaleRule m_rule;
    QTimer m_timer1;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label6 = nullptr;
};

} // namespace kestova
