/*
 * Carries out the open-media dialog's confirmation. Blank input is refused, then the players are
 * reset through the switcher, the input is classified, and it starts either in the first player or
 * in the second with its view shown. The reset must come first: a click handled during it may
 * start something else, and then the dialog is hidden and nothing of this input starts. The user's
 * own origin, on-demand state for local files, mute and OpenMode are set around the start.
 */
#include "playback/OpenMedia.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "playback/ChannelSwitcher.h"
#include "playback/OpenMediaRules.h"
#include "playback/PlaybackState.h"
#include "playback/PlaybackView.h"
#include "playback/VolumeState.h"

#include <QTimer>

namespace kestova {

OpenMedia::OpenMedia(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                     ChannelSwitcher &switcher, PlaybackState &state, VolumeState &volume,
                     QTimer &rateTimer, std::function<bool(const QString &)> fileExists)
    : m_tvPlayer(tvPlayer)
    , m_tvPlayer2(tvPlayer2)
    , m_view(view)
    , m_switcher(switcher)
    , m_state(state)
    , m_volume(volume)
    , m_rateTimer(rateTimer)
    , m_fileExists(std::move(fileExists))
{
}

OpenMedia::Outcome OpenMedia::confirm(const QString &text, MediaSelect option,
                                      const std::function<void()> &hideDialog)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Outcome::EmptyInput;

    if (!m_switcher.ResetPlayers()) {
        if (hideDialog)
            hideDialog();
        return Outcome::Overtaken;
    }
    // Typed, picked or handed over by the user: the user's own.
    m_tvPlayer.setSourceOrigin(SourceOrigin::Own);
    m_tvPlayer2.setSourceOrigin(SourceOrigin::Own);
    m_chosenType = classifyMediaType(t);
    if (isLocalMediaFile(t, m_fileExists))
        m_state.OnDemand = true;

    bool firstPlayer = false;
    // The first player takes type "m", or unclassified input when the MediaPlay option is chosen.
    // Type "r", and unclassified input with RealOne, go to the second player.
    if (m_chosenType == QLatin1String("m") || (m_chosenType.isEmpty() && option == MediaSelect::MediaPlay)) {
        firstPlayer = true;
        m_tvPlayer.setURL(t);
        // Set as it comes, on every locale.
        m_view.setWindowTitle(QStringLiteral("Kestova---") + m_tvPlayer.playlistItemInfo(0, QStringLiteral("title")));
    } else {
        m_view.setMaskit2Visible(true);
        m_view.setRealPlayerVisible(true);
        m_view.setTvFitVisible(false);
        m_tvPlayer2.SetSource(t);
        // The second player gets the shared volume level right after its source is set.
        m_tvPlayer2.SetVolume(m_volume.VolumeLevel);
        // A player chosen by the option keeps the title of what played before.
        if (m_chosenType == QLatin1String("r"))
            m_view.setWindowTitle(QStringLiteral("Kestova"));
    }

    // While the muted picture shows, the player just started is muted as well; for the second
    // player RealMuted records it too.
    if (m_view.isMutedPictureShown()) {
        if (firstPlayer) {
            m_tvPlayer.setMute(true);
        } else {
            m_volume.RealMuted = true;
            m_tvPlayer2.SetMute(true);
        }
    }

    if (hideDialog)
        hideDialog();
    m_rateTimer.stop();
    m_view.processPendingEvents();
    // OpenMode becomes "local" only after pending events have run, so handlers run inside
    // processPendingEvents still see the mode from before.
    m_state.OpenMode = QStringLiteral("local");
    return Outcome::Started;
}

QString emptyOpenMediaMessage(const LocaleRule &rule)
{
    // Shown on every locale, in the traditional forms on a Taiwan system.
    return rule.convert(QStringLiteral("请输入您所要播放计算机或者网络上的媒体文件的路径！"));
}

} // namespace kestova
