#pragma once

#include "platform/LocaleRule.h"

#include <QObject>
#include <QQueue>
#include <QTimer>

namespace kestova {

class MessagePresenter;
class PlaybackSession;
class PlaybackView;
class RealControl;
class WmpControl;

// Turns the two players' events into status texts and runs the two timers
// of the main window that belong to playback: Timer1 (500 ms, the "m"
// player's rate and buffering line, enabled by its Buffering event) and
// Timer5 (1000 ms, the clock and the progress bar of both). The timers are
// the window's (its exits stop them); this class sets their intervals and
// handles their ticks, and switches only Timer1 on and off. The texts go to
// the session's status line. When the first player moves on to the next
// queued source by itself, the status line says so, and a failure it reports
// late for a source it has left no longer takes the status line.
class PlayerEvents : public QObject
{
    Q_OBJECT
public:
    PlayerEvents(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                 PlaybackSession &session, MessagePresenter &messages, LocaleRule localeRule,
                 QTimer &timer1, QTimer &timer5, QObject *parent = nullptr);

    QTimer &Timer1() { return m_timer1; }
    QTimer &Timer5() { return m_timer5; }

    // The open-media dialog's OpenMode ("local" after it started a source).
    QString &OpenMode();

    // "m" player (TVPlayer) events.
    void onWmpBuffering(bool start);
    void onWmpError();
    // At MediaEnded the clock and the progress bar show the clip's end.
    void onWmpStatusChange();
    // "r" player (TVPlayer2) events.
    void onRealErrorMessage();
    // The 22nd event: the clock and the bar show the clip's end, then the box.
    void onRealClipEnd();
    void onRealPresentationEnd();
    void onRealBuffering(int percentage);
    void onRealPlayStateChange();

    // Timer ticks.
    void onTimer1();
    void onTimer5();

private:
    void setInfo(const std::optional<QString> &text);
    // The clock and the progress bar of each player from its position.
    void showWmpPosition();
    void showRealPosition();
    // Handles the error of a source from the open-media dialog; false when
    // the error belongs to a channel.
    bool reportLocalFileError();
    // Shows the queued messages one after another, from the event loop
    // rather than from inside the player's event delivery.
    void showPendingMessages();

    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    PlaybackView &m_view;
    PlaybackSession &m_session;
    MessagePresenter &m_messages;
    LocaleRule m_rule;
    QTimer &m_timer1;
    QTimer &m_timer5;
    QQueue<QString> m_pendingMessages;
    bool m_showingMessage = false;
};

} // namespace kestova
