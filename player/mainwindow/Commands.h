#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

namespace kestova {

// Every action the user has in the main window, in one table: the window's
// buttons, its keys, the desktop's media controls and the menus all run
// these, and nothing acts by faking a click or a wheel turn on a control.
// The video area's menu shows and turns over the toggle commands.
// Each command is bound by the part that carries it out (the window its
// frame commands, playback the channels and sources, the pointer widgets
// the sound, the channel history its steps, the online services About and
// the update, playback the choices it keeps), so a command runs exactly
// what the click on its control ran.
// A command nobody bound does nothing, nor one whose binder is gone.
class Commands
{
public:
    enum class Id {
        Play,            // tv_play
        Stop,            // tv_stop: pauses an on-demand file
        Mute,            // the speaker
        VolumeUp,        // the slider's wheel, a notch up
        VolumeDown,      // ... and down
        FullScreen,      // tv_fullscreen; again: back to the window
        Fit,             // tv_fit
        Open,            // tv_open: shows or hides the open-media dialog
        Exit,            // tv_close
        NextChannel,     // the channel after the one started last, wrapping
        PreviousChannel, // ... before it
        Back,            // the channel started before the current one
        PanelSwitch,     // SwitchSkin
        About,           // help
        Update,          // Update_Tvlist: the update panel
        Guide,           // the programme guide's window, on the channel playing
        GuideRefresh,    // fetches every programme guide now
    };
    static constexpr std::size_t Count = std::size_t(Id::GuideRefresh) + 1;

    // Choices that are on or off (the video area's menu shows them with a
    // check mark): running one turns it over.
    enum class Toggle {
        FailOver,   // a failed source hands over to the channel's next one
        Reconnect,  // a live stream that broke off is opened again
        Statistics, // the statistics hit of a channel start
        PlayLastAtStart, // the channel watched last starts with the program
        KeepSound,       // volume and mute are kept between runs
        PreConnect,      // the channel under the pointer is asked for before the click
    };
    static constexpr std::size_t ToggleCount = std::size_t(Toggle::PreConnect) + 1;

    // owner: the object that carries the command out.
    void bind(Id id, QObject *owner, std::function<void()> action);
    // Runs the command; false when nothing is bound to it. A command may
    // bind commands anew while it runs.
    bool run(Id id) const;

    // owner keeps the choice: isOn reads it, set changes it.
    void bindToggle(Toggle toggle, QObject *owner, std::function<bool()> isOn, std::function<void(bool)> set);
    // Whether the choice is on; false when nobody keeps it.
    bool isOn(Toggle toggle) const;
    // Turns the choice on or off; false when nobody keeps it.
    bool set(Toggle toggle, bool on) const;
    // Turns the choice over.
    bool run(Toggle toggle) const { return set(toggle, !isOn(toggle)); }

    // Channel k (1..) of the catalogue shown; false when there is none.
    void bindChannel(QObject *owner, std::function<bool(int)> start);
    bool startChannel(int k) const;
    // Source i (0..15) of the channel's sub-channel row.
    void bindSource(QObject *owner, std::function<void(int)> select);
    void selectSource(int i) const;
    // The volume at a level 0..100, as the slider sets it.
    void bindVolume(QObject *owner, std::function<void(int)> set);
    void setVolume(int level) const;

private:
    template<typename Function> struct Bound
    {
        QPointer<QObject> owner;
        std::function<Function> action;
        // A copy to call: the command may be bound anew while it runs.
        std::function<Function> callable() const { return owner ? action : nullptr; }
    };

    struct BoundToggle
    {
        QPointer<QObject> owner;
        std::function<bool()> isOn;
        std::function<void(bool)> set;
    };

    std::array<Bound<void()>, Count> m_actions;
    std::array<BoundToggle, ToggleCount> m_toggles;
    Bound<bool(int)> m_channel;
    Bound<void(int)> m_source;
    Bound<void(int)> m_volume;
};

} // namespace kestova
