#include "mainwindow/KeyboardShortcuts.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "mainwindow/ChannelNavigator.h"
#include "mainwindow/TVscreen.h"
#include "playback/PlaybackSession.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <QApplication>
#include <QShortcut>
#include <QWheelEvent>

namespace kestova {

KeyboardShortcuts::KeyboardShortcuts(TVscreen &window, ChannelNavigator &channels)
    : QObject(&window), m_window(window), m_channels(channels)
{
    m_clock.start();
    m_numberPause.setSingleShot(true);
    m_numberPause.setInterval(int(keys::ChannelNumberEntry::PauseMs));
    connect(&m_numberPause, &QTimer::timeout, this, &KeyboardShortcuts::numberTyped);

    add(Qt::Key_Space, &KeyboardShortcuts::playOrStop);
    add(Qt::Key_F, &KeyboardShortcuts::fullScreen);
    add(Qt::Key_F11, &KeyboardShortcuts::fullScreen);
    add(Qt::Key_M, &KeyboardShortcuts::mute);
    add(Qt::Key_Up, &KeyboardShortcuts::channelBefore);
    add(Qt::Key_PageUp, &KeyboardShortcuts::channelBefore);
    add(Qt::Key_Down, &KeyboardShortcuts::channelAfter);
    add(Qt::Key_PageDown, &KeyboardShortcuts::channelAfter);
    add(Qt::Key_Backspace, &KeyboardShortcuts::channelBack);
    add(Qt::Key_Plus, &KeyboardShortcuts::louder);
    add(Qt::Key_Equal, &KeyboardShortcuts::louder); // "+" without Shift
    add(Qt::Key_Minus, &KeyboardShortcuts::quieter);
    add(QKeySequence(Qt::CTRL | Qt::Key_O), &KeyboardShortcuts::openMedia);
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), &KeyboardShortcuts::exit);
    for (int d = 0; d <= 9; ++d) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_0 + d), &window);
        connect(shortcut, &QShortcut::activated, this, [this, d] { digit(d); });
    }
}

void KeyboardShortcuts::add(const QKeySequence &keys, void (KeyboardShortcuts::*handler)())
{
    auto *shortcut = new QShortcut(keys, &m_window);
    connect(shortcut, &QShortcut::activated, this, handler);
}

void KeyboardShortcuts::playOrStop()
{
    const TVscreenControls &c = m_window.controls();
    const bool playing = m_window.session().playState() == PlayState::Playing;
    Q_EMIT (playing ? c.tv_stop : c.tv_play)->Click();
}

void KeyboardShortcuts::fullScreen()
{
    Q_EMIT m_window.controls().tv_fullscreen->Click();
}

void KeyboardShortcuts::mute()
{
    Q_EMIT m_window.controls().volume->Click();
}

void KeyboardShortcuts::stepChannel(int step)
{
    m_channels.step(step);
}

void KeyboardShortcuts::digit(int d)
{
    const auto typed = m_number.type(d, m_clock.elapsed(), m_window.channelCount());
    if (typed.complete) {
        m_numberPause.stop();
        m_channels.start(typed.number);
    } else if (typed.number > 0) {
        m_numberPause.start();
    }
}

void KeyboardShortcuts::numberTyped()
{
    if (const auto k = m_number.finish())
        m_channels.start(*k);
}

void KeyboardShortcuts::channelBack()
{
    m_channels.back();
}

void KeyboardShortcuts::wheelVolume(int notchesAway)
{
    // Through the slider's own wheel handling, as a turn over it would go.
    QWidget *slider = m_window.controls().vol2;
    const QPointF at = slider->rect().center();
    QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120 * notchesAway), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &event);
}

void KeyboardShortcuts::openMedia()
{
    Q_EMIT m_window.controls().tv_open->MouseDown(1, QPointF());
}

void KeyboardShortcuts::exit()
{
    Q_EMIT m_window.controls().tv_close->Click();
}

} // namespace kestova
