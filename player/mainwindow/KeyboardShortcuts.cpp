/*
 * Creates window-wide QShortcuts that run Commands, and turns digit keys into channel numbers
 * through keys::ChannelNumberEntry. A digit either completes the number at once or restarts a
 * single-shot timer. When the timer runs out, the pending number is finished. So a channel starts
 * either when no further digit could fit or after the pause.
 */
#include "mainwindow/KeyboardShortcuts.h"

#include "mainwindow/ChannelNavigator.h"
#include "playback/PlaybackSession.h"

#include <QShortcut>
#include <QWidget>

namespace kestova {

KeyboardShortcuts::KeyboardShortcuts(QWidget &window, Commands &commands, const ChannelNavigator &channels,
                                     const PlaybackSession &session)
    : QObject(&window), m_window(window), m_commands(commands), m_channels(channels), m_session(session)
{
    using Id = Commands::Id;
    // m_clock supplies the steady milliseconds that the number entry compares with its pause.
    m_clock.start();
    m_numberPause.setSingleShot(true);
    m_numberPause.setInterval(int(keys::ChannelNumberEntry::PauseMs));
    connect(&m_numberPause, &QTimer::timeout, this, &KeyboardShortcuts::numberTyped);

    add(Qt::Key_Space, &KeyboardShortcuts::playOrStop);
    add(Qt::Key_F, Id::FullScreen);
    add(Qt::Key_F11, Id::FullScreen);
    add(Qt::Key_M, Id::Mute);
    add(Qt::Key_G, Id::Guide);
    add(Qt::Key_Up, Id::PreviousChannel);
    add(Qt::Key_PageUp, Id::PreviousChannel);
    add(Qt::Key_Down, Id::NextChannel);
    add(Qt::Key_PageDown, Id::NextChannel);
    add(Qt::Key_Backspace, Id::Back);
    add(Qt::Key_Plus, Id::VolumeUp);
    add(Qt::Key_Equal, Id::VolumeUp); // "+" without Shift
    add(Qt::Key_Minus, Id::VolumeDown);
    add(QKeySequence(Qt::CTRL | Qt::Key_O), Id::Open);
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), Id::Exit);
    for (int d = 0; d <= 9; ++d) {
        // Qt::Key_0 to Key_9 are consecutive codes, so Key_0 + d gives the key for digit d.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_0 + d), &window);
        connect(shortcut, &QShortcut::activated, this, [this, d] { digit(d); });
    }
}

void KeyboardShortcuts::add(const QKeySequence &keys, void (KeyboardShortcuts::*handler)())
{
    auto *shortcut = new QShortcut(keys, &m_window);
    connect(shortcut, &QShortcut::activated, this, handler);
}

void KeyboardShortcuts::add(const QKeySequence &keys, Commands::Id command)
{
    auto *shortcut = new QShortcut(keys, &m_window);
    connect(shortcut, &QShortcut::activated, this, [this, command] { m_commands.run(command); });
}

void KeyboardShortcuts::playOrStop()
{
    // Any state other than Playing leads to Play.
    const bool playing = m_session.playState() == PlayState::Playing;
    m_commands.run(playing ? Commands::Id::Stop : Commands::Id::Play);
}

void KeyboardShortcuts::digit(int d)
{
    const auto typed = m_number.type(d, m_clock.elapsed(), m_channels.channelCount());
    if (typed.complete) {
        m_numberPause.stop();
        // A completed number leaves nothing pending, so the pause timer is stopped.
        m_commands.startChannel(typed.number);
    } else if (typed.number > 0) {
        // Each new digit restarts the pause; a 0 typed first gives number 0, which is ignored.
        m_numberPause.start();
    }
}

void KeyboardShortcuts::numberTyped()
{
    if (const auto k = m_number.finish())
        m_commands.startChannel(*k);
}

} // namespace kestova
