#pragma once

#include "mainwindow/KeyboardRules.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QKeySequence;

namespace kestova {

class ChannelNavigator;
class TVscreen;

// The main window's keys, each raising the event of the control it stands
// for, so it runs the same handler as a click there:
//   Space       tv_play, or tv_stop while the player in use plays
//   F, F11      tv_fullscreen (Esc leaves full screen)
//   M           the mute button volume
//   Up, Page Up / Down, Page Down   the channel before / after the one
//               started last, wrapping at the ends
//   digits      the channel of that number, typed within 1.5 s
//   Backspace   the channel started before the current one
//   +, -        the volume slider's wheel, 5 a press
//   Ctrl+O      tv_open        Ctrl+Q  tv_close
// The keys belong to the main window: while another window (the open-media
// dialog with its text field) is active they do nothing. Lives as a child
// of the window.
class KeyboardShortcuts : public QObject
{
    Q_OBJECT
public:
    KeyboardShortcuts(TVscreen &window, ChannelNavigator &channels);

private:
    void add(const QKeySequence &keys, void (KeyboardShortcuts::*handler)());
    void playOrStop();
    void fullScreen();
    void mute();
    void channelBefore() { stepChannel(-1); }
    void channelAfter() { stepChannel(+1); }
    void stepChannel(int step);
    void digit(int d);
    void numberTyped();
    void channelBack();
    void louder() { wheelVolume(+1); }
    void quieter() { wheelVolume(-1); }
    void wheelVolume(int notchesAway);
    void openMedia();
    void exit();

    TVscreen &m_window;
    ChannelNavigator &m_channels;
    keys::ChannelNumberEntry m_number;
    QElapsedTimer m_clock;
    QTimer m_numberPause;
};

} // namespace kestova
