#pragma once

#include "playback/PreConnect.h"

#include <QObject>

namespace kestova {

class CatalogueService;
class RetryTimer;
class TVscreen;
class TVscreenPlayback;

// Pre-connect wired to a real main window: the pointer coming over a
// channel button and leaving it drive it, the choice's command turning it
// off and the window's unload drop what it holds. hold asks the program's
// held connections. Lives as a child of the window.
class TVscreenPreConnect final : public QObject
{
    Q_OBJECT
public:
    // The timers: tests may drive their own; nullptr: Qt's.
    TVscreenPreConnect(TVscreen &window, TVscreenPlayback &playback, const CatalogueService &catalogue,
                       PreConnect::Hold hold, RetryTimer *hoverTimer = nullptr, RetryTimer *boundTimer = nullptr);
    ~TVscreenPreConnect() override;

    PreConnect &preConnect() { return m_preConnect; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchChannelButtons();
    int buttonIndex(const QObject *button) const;

    TVscreen &m_window;
    PreConnect m_preConnect;
};

} // namespace kestova
