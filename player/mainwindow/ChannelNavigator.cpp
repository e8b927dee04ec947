#include "mainwindow/ChannelNavigator.h"

#include "mainwindow/KeyboardRules.h"
#include "mainwindow/TVscreen.h"

#include <quorvel/DravoButton.h>

namespace kestova {

ChannelNavigator::ChannelNavigator(TVscreen &window) : QObject(&window), m_window(window)
{
    connect(&window, &TVscreen::channelClicked, this, &ChannelNavigator::onChannelClicked);
}

int ChannelNavigator::channelCount() const
{
    return m_window.channelCount();
}

bool ChannelNavigator::start(int k)
{
    quorvel::DravoButton *button = k >= 1 ? m_window.ChangeChannel(k) : nullptr;
    if (!button)
        return false;
    Q_EMIT button->Click();
    return true;
}

bool ChannelNavigator::step(int step)
{
    const auto k = keys::steppedChannel(m_current, step, channelCount());
    return k && start(*k);
}

bool ChannelNavigator::back()
{
    return m_previous > 0 && start(m_previous);
}

void ChannelNavigator::onChannelClicked(int k)
{
    if (k != m_current) {
        m_previous = m_current;
        m_current = k;
    }
    Q_EMIT channelStarted(k);
}

} // namespace kestova
