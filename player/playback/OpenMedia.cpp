#include "playback/OpenMedia.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "playback/ChannelSwitcher.h"
#include "playback/OpenMediaRules.h"
#include "playback/PlaybackSession.h"
#include "playback/PlaybackView.h"

#include <QTimer>

namespace kestova {

OpenMedia::OpenMedia(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                     ChannelSwitcher &switcher, PlaybackSession &session, QTimer &rateTimer,
                     std::function<bool(const QString &)> fileExists)
    : m_tvPlayer(tvPlayer)
    , m_tvPlayer2(tvPlayer2)
    , m_view(view)
    , m_switcher(switcher)
    , m_session(session)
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
    PlaybackState &state = m_session.state();
    if (isLocalMediaFile(t, m_fileExists))
        state.OnDemand = true;

    bool firstPlayer = false;
    if (m_chosenType == QLatin1String("m") || (m_chosenType.isEmpty() && option == MediaSelect::MediaPlay)) {
        firstPlayer = true;
        m_tvPlayer.setURL(t);
        m_session.setPlayer(PlayerInUse::First);
        // Set as it comes, on every locale.
        m_session.setTitle(QStringLiteral("Kestova---") + m_tvPlayer.playlistItemInfo(0, QStringLiteral("title")));
    } else {
        m_view.setMaskit2Visible(true);
        m_session.setPlayer(PlayerInUse::Second); // its video shows
        m_view.setTvFitVisible(false);
        m_tvPlayer2.SetSource(t);
        m_tvPlayer2.SetVolume(m_session.volumeLevel());
        // A player chosen by the option keeps the title of what played before.
        if (m_chosenType == QLatin1String("r"))
            m_session.setTitle(QStringLiteral("Kestova"));
    }

    if (m_session.muted()) {
        if (firstPlayer) {
            m_tvPlayer.setMute(true);
        } else {
            m_session.setRealMuted(true);
            m_tvPlayer2.SetMute(true);
        }
    }

    if (hideDialog)
        hideDialog();
    m_rateTimer.stop();
    m_view.processPendingEvents();
    state.OpenMode = QStringLiteral("local");
    QString flags = firstPlayer ? QStringLiteral("m") : QStringLiteral("r");
    if (state.OnDemand)
        flags += QLatin1Char('f');
    m_session.openedByHand(t, flags);
    return Outcome::Started;
}

QString emptyOpenMediaMessage(const LocaleRule &rule)
{
    // Shown on every locale, in the traditional forms on a Taiwan system.
    return rule.convert(QStringLiteral("请输入您所要播放计算机或者网络上的媒体文件的路径！"));
}

} // namespace kestova
