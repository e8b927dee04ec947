/*
 * Feeds PreConnect from the main window. An event filter on each channel button turns Enter and
 * Leave into pointerEntered and pointerLeft with the button's number, counted from 1. The
 * playback's choiceChanged calls followChoice, and the window's unloaded signal calls drop. The
 * filters are set again each time the window rebuilds its channel buttons.
 */
#include "mainwindow/TVscreenPreConnect.h"

#include "mainwindow/TVscreen.h"
#include "mainwindow/TVscreenPlayback.h"

#include <quorvel/DravoButton.h>

#include <QEvent>

namespace kestova {

TVscreenPreConnect::TVscreenPreConnect(TVscreen &window, TVscreenPlayback &playback,
                                       const CatalogueService &catalogue, PreConnect::Hold hold,
                                       RetryTimer *hoverTimer, RetryTimer *boundTimer)
    : QObject(&window)
    , m_window(window)
    , m_preConnect(catalogue, playback.playback(), std::move(hold), hoverTimer, boundTimer)
{
    // With m_preConnect as receiver, these connections end when it is destroyed.
    connect(&playback, &TVscreenPlayback::choiceChanged, &m_preConnect, &PreConnect::followChoice);
    connect(&window, &TVscreen::unloaded, &m_preConnect, &PreConnect::drop);
    connect(&window, &TVscreen::channelButtonsBuilt, this, &TVscreenPreConnect::watchChannelButtons);
    watchChannelButtons();
}

TVscreenPreConnect::~TVscreenPreConnect() = default;

void TVscreenPreConnect::watchChannelButtons()
{
    // Channel buttons are numbered 1 to channelCount.
    for (int k = 1; k <= m_window.channelCount(); ++k) {
        quorvel::DravoButton *button = m_window.ChangeChannel(k);
        button->removeEventFilter(this); // once, however often the buttons are built
        button->installEventFilter(this);
    }
}

int TVscreenPreConnect::buttonIndex(const QObject *button) const
{
    for (int k = 1; k <= m_window.channelCount(); ++k)
        if (m_window.ChangeChannel(k) == button)
            return k;
    // 0 means the object is not a channel button, and eventFilter's test skips it.
    return 0;
}

bool TVscreenPreConnect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (const int k = buttonIndex(watched))
            m_preConnect.pointerEntered(k);
    } else if (event->type() == QEvent::Leave) {
        if (const int k = buttonIndex(watched))
            m_preConnect.pointerLeft(k);
    }
    // The event is never consumed, so the button still gets its Enter and Leave.
    return QObject::eventFilter(watched, event);
}

} // namespace kestova
