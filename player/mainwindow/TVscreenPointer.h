#pragma once

#include "mainwindow/PointerView.h"
#include "mainwindow/PointerWidgets.h"
#include "platform/LocaleRule.h"

#include <QObject>

namespace kestova {

class TVscreen;
struct PointerState;
struct TVscreenControls;

// The pointer widgets wired to a real main window: the view over its
// progress bar, channel list, scroll bar, Timer4, volume slider and speaker;
// the widgets' pointer and wheel events handed to the rules; the commands
// of sound (mute, volume up and down, a volume level) bound to them. Lives
// as a child of the window; the pointer state outlives it.
class TVscreenPointer final : public QObject, private PointerView
{
    Q_OBJECT
public:
    TVscreenPointer(TVscreen &window, PointerState &pointer, const LocaleRule &localeRule);

    PointerWidgets &widgets() { return m_widgets; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TVscreenControls &ui() const;
    void wire();
    void bindCommands();

    // PointerView
    void setPlayTimeText(const QString &text) override;
    void fillProgress(float x) override;
    float picture1Width() const override;
    float picture3Width() const override;
    pointer::ScrollBar scrollBar() const override;
    void setScrollBar(const pointer::ScrollBar &bar) override;
    bool channelListShown() const override;
    void setScrollTimerRunning(bool running) override;
    void showVolumeAt(float x) override;
    float volumeSliderWidth() const override;
    void setMuteToolTip(const QString &text) override;

    TVscreen &m_window;
    PointerWidgets m_widgets;
};

} // namespace kestova
