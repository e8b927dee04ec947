#pragma once

// The controls of the main window as its design lays them out, built in one
// place in the manner of a Designer form class. TVscreen owns one and gives
// its adapters read access; the behaviour lives in TVscreen and in the
// classes wired to these controls.

#include "mainwindow/VolumeDisplay.h"
#include "platform/Twips.h"

#include <array>

namespace quorvel { class DravoButton; }
class QLabel;
class QTimer;
class QWidget;

namespace kestova {

class PictureBox;
class RealControl;
class ScreenLayer;
class SkinImage;
class WmpControl;

// Designed geometry (twips) of the controls the layout never moves.
namespace design {
inline constexpr float CommandLeft[8] = {150, 855, 1530, 2220, 2910, 3585, 4275, 4965};
inline constexpr TwipsRect CommandImage{0, 0, 300, 285}; // Left from CommandLeft
inline constexpr TwipsRect PlayTimeRect{5505, 30, 855, 210};
inline constexpr TwipsRect InfoRect{2250, 585, 4080, 240};
inline constexpr TwipsRect VolumeRect{75, 525, 240, 285};
inline constexpr TwipsRect Vol2Rect{360, 555, 1560, 255};
inline constexpr TwipsRect Vol1Rect{0, 60, 1560, 135};   // inside vol2
inline constexpr TwipsRect Label1Rect{105, 0, 240, 285}; // inside LoveChannelGroup
// ChangeChannel(0), the template of the channel buttons, inside morechannel.
inline constexpr TwipsRect ChannelTemplate{60, 60, 1410, 285};
// The sixteen sub-channel buttons share subchannelgroup's 2850 twips.
inline constexpr float SubchannelPitch = 178;
inline constexpr float SubchannelWidth = 165;
// The update panel's contents.
inline constexpr TwipsRect UpdateTitleRect{180, 105, 3400, 255};
inline constexpr float UpdatePromptTop = 420;
inline constexpr float UpdatePromptPitch = 240;
inline constexpr TwipsRect UpdatePromptRect{300, 0, 3300, 240}; // Top from the pitch
inline constexpr TwipsRect UpdateStartRect{540, 1440, 1200, 300};
inline constexpr TwipsRect UpdateCancelRect{2010, 1440, 1200, 300};
} // namespace design

struct TVscreenControls
{
    // Builds every control of the design inside the window, in its designed
    // geometry and state (texts come from ActivationTexts). The players'
    // video widgets are lent to the window: they are placed, not owned.
    void setupUi(QWidget &window, WmpControl &player, RealControl &player2);
    // Gives the lent video widgets back before the window goes.
    void releaseVideo(QWidget &window);

    // The two player components and their video areas.
    WmpControl *TVPlayer = nullptr;
    RealControl *TVPlayer2 = nullptr;
    QWidget *TVPlayerVideo = nullptr;
    QWidget *TVPlayer2Video = nullptr;
    ScreenLayer *Maskit = nullptr; // over TVPlayer's video
    PictureBox *Maskit2 = nullptr; // the cover over TVPlayer2's video

    // The lower control strip.
    PictureBox *Picture1 = nullptr;
    PictureBox *Picture3 = nullptr; // the progress bar
    SkinImage *tv_open = nullptr;
    SkinImage *tv_play = nullptr;
    SkinImage *tv_stop = nullptr;
    SkinImage *tv_fullscreen = nullptr;
    SkinImage *help = nullptr;
    SkinImage *tv_fit = nullptr;
    SkinImage *tv_close = nullptr;
    SkinImage *Update_Tvlist = nullptr;
    QLabel *PlayTime = nullptr;
    QLabel *info = nullptr;
    // The speaker button, and the hidden holders of its two pictures.
    SkinImage *volume = nullptr;
    SkinImage *speak = nullptr;
    SkinImage *mute = nullptr;
    PictureBox *vol2 = nullptr; // the volume slider's track
    PictureBox *vol1 = nullptr; // its level bar, inside vol2

    // The lower panel and the sub-channel buttons.
    std::array<PictureBox *, 3> bar{};
    quorvel::DravoButton *SwithTopWindow = nullptr;
    PictureBox *LoveChannelGroup = nullptr;
    QLabel *Label1 = nullptr;
    PictureBox *subchannelgroup = nullptr;
    std::array<quorvel::DravoButton *, 16> subchannel{};

    // The channel list of the expanded panel and its scroll bar.
    PictureBox *Picture5 = nullptr;    // the viewport
    PictureBox *morechannel = nullptr; // the list, inside Picture5
    quorvel::DravoButton *ChangeChannel0 = nullptr; // the hidden design template
    SkinImage *s1 = nullptr; // up arrow
    SkinImage *s2 = nullptr; // down arrow
    SkinImage *s3 = nullptr; // thumb
    SkinImage *s4 = nullptr; // track
    quorvel::DravoButton *SwitchSkin = nullptr;

    // The update panel.
    PictureBox *Update_Prompt_Box = nullptr;
    QLabel *Update_Prompt_Title = nullptr;
    std::array<QLabel *, 4> Update_Prompts{};
    quorvel::DravoButton *UpdateStart = nullptr;
    quorvel::DravoButton *UpdateCancel = nullptr;
    // Update_Prompt1 .. Update_Prompt4.
    QLabel *Update_Prompt(int i) const { return Update_Prompts.at(std::size_t(i - 1)); }

    QTimer *Timer1 = nullptr; // 500 ms, the rate and buffering line
    QTimer *Timer4 = nullptr; // 10 ms, the channel list's scrolling
    QTimer *Timer5 = nullptr; // 1000 ms, the clock and the progress bar
    QTimer *Timer6 = nullptr; // 50 ms, keeps the open-media dialog in place

    // Draws volume boxes on vol1 and vol2 over their full heights.
    void drawVolume(const std::vector<VolumeBox> &boxes) const;

    // A control by its design name, for the texts set by name (nullptr when
    // the name is none of the texted controls).
    QWidget *byName(const QString &name, QWidget &window) const;
};

} // namespace kestova
