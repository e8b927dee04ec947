/*
 * Builds the window's Playback over its two players, this object's view and message box, the
 * session, a statistics sender and the window's timers. It then loads the playback choices from
 * the settings store and binds the window's commands to the playback's channel switcher. Each
 * choice toggle reads and writes one field of the same PlaybackSettings object the playback reads,
 * saves all the settings to the store and emits choiceChanged. raceSources hands probing to
 * Playback and redraws the sub-channel row each time the race reports a changed row.
 */
#include "mainwindow/TVscreenPlayback.h"

#include "catalogue/CatalogueService.h"
#include "mainwindow/SubchannelRowView.h"
#include "mainwindow/TVscreen.h"
#include "widgets/PictureBox.h"
#include "widgets/ScreenLayer.h"
#include "platform/PlaybackSettings.h"
#include "platform/SettingsStore.h"
#include "platform/StatisticsRequest.h"

namespace kestova {

// An HTTP sender is made only when the caller gives none. The playback then uses the caller's
// sender if there is one, else this one.
TVscreenPlayback::TVscreenPlayback(TVscreen &window, const CatalogueService &catalogue,
                                   const PointerState &pointer, const LocaleRule &localeRule,
                                   StatisticsRequest *statistics, RetryTimer *recoveryTimer)
    : QObject(&window)
    , m_ownStatistics(statistics ? nullptr : std::make_unique<HttpStatisticsRequest>())
    , m_view(window, pointer)
    , m_messages(&window)
    , m_window(window)
    , m_rule(localeRule)
{
    const TVscreenControls &ui = window.controls();
    // TVPlayer and TVPlayer2 are passed as the two players, with Timer1, Timer5 and the recovery
    // timer as given (possibly null) as its timers.
    m_playback = std::make_unique<Playback>(*ui.TVPlayer, *ui.TVPlayer2, m_view, catalogue, window.session(),
                                            m_messages, statistics ? *statistics : *m_ownStatistics,
                                            localeRule, PlaybackTimers{ui.Timer1, ui.Timer5, recoveryTimer});
    // Settings are read before the toggles are bound, so their getters report the stored values
    // from the start.
    m_playback->settings() = readPlaybackSettings(window.settings());
    bindCommands(window.commands(), catalogue);
    bindChoices(window.commands(), window.settings());
    // Every layer of the video area: the pictures and the covers over them.
    m_menu = std::make_unique<PlaybackMenu>(
        QList<QWidget *>{ui.TVPlayerVideo, ui.Maskit, ui.TVPlayer2Video, ui.Maskit2}, window.commands(), localeRule);
}

void TVscreenPlayback::bindChoices(Commands &commands, SettingsStore &store)
{
    using Toggle = Commands::Toggle;
    PlaybackSettings &settings = m_playback->settings();
    // A choice takes effect at once (playback reads its settings where each
    // is used) and is written to the store, so the next start finds it.
    const auto bindChoice = [&](Toggle toggle, bool PlaybackSettings::*choice) {
        commands.bindToggle(
            toggle, this, [&settings, choice] { return settings.*choice; },
            [this, &settings, &store, choice](bool on) {
                // The field is set before it is written and before the signal, so the store and
                // listeners such as pre-connect see the new value.
                settings.*choice = on;
                writePlaybackSettings(store, settings); // best effort, as the window's placement
                Q_EMIT choiceChanged();
            });
    };
    bindChoice(Toggle::FailOver, &PlaybackSettings::failOver);
    bindChoice(Toggle::Reconnect, &PlaybackSettings::reconnect);
    bindChoice(Toggle::Statistics, &PlaybackSettings::statistics);
    bindChoice(Toggle::PreConnect, &PlaybackSettings::preConnect);
}

void TVscreenPlayback::bindCommands(Commands &commands, const CatalogueService &catalogue)
{
    using Id = Commands::Id;
    ChannelSwitcher &switcher = m_playback->switcher();
    // A channel the catalogue holds; numbers outside start nothing.
    commands.bindChannel(this, [&switcher, &catalogue](int k) {
        // k counts from 1. With 12 channels, 1 to 12 start a channel, while 0 or 13 return false
        // and start nothing.
        if (k < 1 || k > catalogue.count())
            return false;
        switcher.startChannel(k);
        return true;
    });
    commands.bindSource(this, [this, &switcher](int i) {
        // While a race exists, the source click goes to it rather than straight to the switcher.
        if (ChannelRace *race = m_playback->race())
            race->clickButton(i); // a paged row's button may stand for another source
        else
            switcher.switchSubchannel(i);
    });
    commands.bind(Id::Play, this, [&switcher] { switcher.play(); });
    commands.bind(Id::Stop, this, [&switcher] { switcher.stop(); });
}

void TVscreenPlayback::raceSources(SourceProber &prober, const QString &lastGoodFile, RaceLimits limits)
{
    m_playback->raceSources(prober, lastGoodFile, limits);
    // race() is read after raceSources has set it up. The total number of sources is taken from
    // the session at each row change.
    connect(m_playback->race(), &ChannelRace::rowChanged, this, [this](const SubchannelButtons &row) {
        showSubchannelRow(m_window, row, int(m_playback->session().sources().size()), m_rule);
    });
}

// Defined here, where every type held by unique_ptr is complete.
TVscreenPlayback::~TVscreenPlayback() = default;

} // namespace kestova
