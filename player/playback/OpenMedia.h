#pragma once

#include "platform/LocaleRule.h"

#include <QString>

#include <functional>

class QTimer;

namespace kestova {

class ChannelSwitcher;
class PlaybackSession;
class PlaybackView;
class RealControl;
class WmpControl;

// The confirmation of the open-media dialog: the input classified, the
// players reset and started as a channel start does, and OpenMode set so the
// next player error reports a file error; the session learns what was
// opened. The dialog's window only passes the input and the chosen option
// in.
class OpenMedia
{
public:
    // The dialog's two option buttons: the player for input no rule knows.
    enum class MediaSelect { MediaPlay = 0, RealOne = 1 };
    enum class Outcome {
        EmptyInput, // nothing but blanks: the dialog asks for a path and stays
        Started,
        Overtaken, // a start handled while the reset let messages through took over
    };

    OpenMedia(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view, ChannelSwitcher &switcher,
              PlaybackSession &session, QTimer &rateTimer, std::function<bool(const QString &)> fileExists);

    // Confirms the typed text. hideDialog is called at the moment the
    // dialog goes, before the rate timer is stopped and messages run.
    Outcome confirm(const QString &text, MediaSelect option, const std::function<void()> &hideDialog);

    // The media type the last confirmation chose: "m", "r" or empty.
    QString ChosenType() const { return m_chosenType; }

private:
    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    PlaybackView &m_view;
    ChannelSwitcher &m_switcher;
    PlaybackSession &m_session;
    QTimer &m_rateTimer;
    std::function<bool(const QString &)> m_fileExists;
    QString m_chosenType;
};

// The message the dialog shows for an empty input.
QString emptyOpenMediaMessage(const LocaleRule &rule);

} // namespace kestova
