#pragma once

#include "mainwindow/Commands.h"
#include "mainwindow/KeyboardRules.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QKeySequence;
class QWidget;

namespace kestova {

class ChannelNavigator;
class PlaybackSession;

// The main window's keys, each running the command of the control it
// stands for, as a click there does:
//   Space       play, or stop while the player in use plays
//   F, F11      full screen (Esc leaves it)
//   M           mute
//   G           the programme guide of the channel on
//   Up, Page Up / Down, Page Down   the channel before / after the one
//               started last, wrapping at the ends
//   digits      the channel of that number, typed within 1.5 s
//   Backspace   the channel started before the current one
//   +, -        the volume a notch of the slider's wheel up or down (5)
//   Ctrl+O      open (the open-media dialog)    Ctrl+Q  exit
// The keys belong to the window they are made for: while another window
// (the open-media dialog with its text field) is active they do nothing.
// Lives as a child of that window.
class KeyboardShortcuts : public QObject
{
    Q_OBJECT
public:
    // channels: the list's length, for numbers typed digit by digit.
    KeyboardShortcuts(QWidget &window, Commands &commands, const ChannelNavigator &channels,
                      const PlaybackSession &session);

private:
    void add(const QKeySequence &keys, void (KeyboardShortcuts::*handler)());
    void add(const QKeySequence &keys, Commands::Id command);
    void playOrStop();
    void digit(int d);
    void numberTyped();

    QWidget &m_window;
    Commands &m_commands;
    const ChannelNavigator &m_channels;
    const PlaybackSession &m_session;
    keys::ChannelNumberEntry m_number;
    QElapsedTimer m_clock;
    QTimer m_numberPause;
};

} // namespace kestova
