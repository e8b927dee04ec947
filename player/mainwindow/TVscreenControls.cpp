/*
 * Builds the main window's child widgets in one fixed order and keeps a pointer to each in
 * TVscreenControls, so other code reaches a control through its field or, for texted controls,
 * through byName. setupUi must run first. It lends the two players' video widgets to the window
 * and stacks masks, panels and the control strip over them. It places each control from the
 * design's twip rectangles through edgesToPixels and creates four timers. releaseVideo must run
 * before the window is destroyed, because the lent video widgets are then the window's children.
 */
#include "mainwindow/TVscreenControls.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "mainwindow/PanelLayout.h"
#include "mainwindow/TopMostToggle.h"
#include "widgets/PictureBox.h"
#include "widgets/ScreenLayer.h"
#include "widgets/Skin.h"
#include "widgets/SkinImage.h"

#include <quorvel/DravoButton.h>

#include <QLabel>
#include <QTimer>

namespace kestova {

namespace {

// QWidget::palette returns a const reference, so the palette is copied, its WindowText role
// changed and the whole palette set back; the other roles stay as they were.
void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// Only the pixel size of the inherited font changes, so the family still comes from the window
// font set in setupUi.
QLabel *makeLabel(QWidget *parent, const QColor &colour, int pixelSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    // The window's labels show names and texts from lists: never markup.
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, colour);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

// A null name leaves the object name unset, for callers such as the sub-channel loop that name the
// button themselves.
quorvel::DravoButton *makeButton(QWidget *parent, const char *name, skin::ButtonRole role)
{
    auto *button = new quorvel::DravoButton(parent);
    if (name)
        button->setObjectName(QLatin1String(name));
    skin::styleButton(*button, role);
    return button;
}

// The timer is a child of the window, so the window deletes it. It is returned stopped, with its
// interval in milliseconds, and the caller starts it.
QTimer *makeTimer(QWidget &window, int interval)
{
    auto *timer = new QTimer(&window);
    timer->setInterval(interval);
    return timer;
}

} // namespace

void TVscreenControls::setupUi(QWidget &window, WmpControl &player, RealControl &player2)
{
    using namespace design;
    // The families are tried in order, ending in the generic sans-serif; children inherit this
    // font and text colour unless they set their own.
    QFont font(QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    window.setFont(font);
    setTextColour(&window, skin::Text);

    // Children are stacked in creation order: the video areas at the bottom,
    // the lower panel and the control strip above them.
    TVPlayer = &player;
    TVPlayer2 = &player2;
    TVPlayerVideo = player.videoWidget();
    // Reparenting makes the window delete this widget along with itself, which is why releaseVideo
    // must hand it back first.
    TVPlayerVideo->setParent(&window);
    TVPlayerVideo->show();
    Maskit = new ScreenLayer(&window);
    TVPlayer2Video = player2.videoWidget();
    TVPlayer2Video->setParent(&window);
    TVPlayer2Video->hide(); // the "r" player is not in use at first
    Maskit2 = new PictureBox(QStringLiteral("screen"), &window);
    Maskit2->setEmblem(QStringLiteral("cover"), 0.45);
    Maskit2->hide();

    // The channel list.
    Picture5 = new PictureBox(QStringLiteral("list_panel"), &window);
    Picture5->hide();
    morechannel = new PictureBox(QString(), Picture5);
    morechannel->hide();
    ChangeChannel0 = makeButton(morechannel, "ChangeChannel0", skin::ButtonRole::Channel);
    ChangeChannel0->setGeometry(edgesToPixels(ChannelTemplate));
    ChangeChannel0->hide();
    // The scroll bar parts are children of the window, not of Picture5, and the track is created
    // first so the thumb and arrows stack above it.
    s4 = new SkinImage(QStringLiteral("scroll_track"), &window);
    s3 = new SkinImage(QStringLiteral("scroll_thumb"), &window);
    s1 = new SkinImage(QStringLiteral("scroll_up"), &window);
    s2 = new SkinImage(QStringLiteral("scroll_down"), &window);

    // The lower panel.
    bar[0] = new PictureBox(QStringLiteral("lower_panel"), &window);
    SwithTopWindow = makeButton(bar[0], "SwithTopWindow", skin::ButtonRole::Command);
    SwithTopWindow->setTag(TopMostOff);
    LoveChannelGroup = new PictureBox(QStringLiteral("channel_strip"), &window);
    Label1 = makeLabel(LoveChannelGroup, skin::Accent, 13, Qt::AlignCenter);
    Label1->setGeometry(edgesToPixels(Label1Rect));
    bar[1] = new PictureBox(QStringLiteral("side_panel"), &window);
    subchannelgroup = new PictureBox(QString(), bar[1]);
    for (int i = 0; i < 16; ++i) {
        quorvel::DravoButton *button = makeButton(subchannelgroup, nullptr, skin::ButtonRole::SubChannel);
        button->setObjectName(QStringLiteral("subchannel%1").arg(i));
        QFont small = button->Font();
        small.setPixelSize(9);
        button->setFont(small);
        button->setCaption(QString::number(i + 1));
        // Each button is SubchannelPitch twips right of the one before and SubchannelWidth wide,
        // leaving 13-twip gaps; the sixteenth (i = 15) runs from 2670 to 2835 twips.
        button->setGeometry(edgesToPixels({float(i) * SubchannelPitch, 0, SubchannelWidth, 285}));
        button->hide();
        subchannel[std::size_t(i)] = button;
    }
    bar[2] = new PictureBox(QStringLiteral("trim"), &window);

    // The lower control strip.
    Picture1 = new PictureBox(QStringLiteral("control_strip"), &window);
    // Each entry pairs an image name with the address of the field that receives it, and its index
    // also picks Left from CommandLeft, so the two tables' orders must match.
    const std::pair<const char *, SkinImage **> commands[8] = {
        {"tv_open", &tv_open}, {"tv_play", &tv_play}, {"tv_stop", &tv_stop},
        {"tv_fullscreen", &tv_fullscreen}, {"help", &help}, {"tv_fit", &tv_fit},
        {"tv_close", &tv_close}, {"Update_Tvlist", &Update_Tvlist},
    };
    for (int i = 0; i < 8; ++i) {
        const QString name = QLatin1String(commands[i].first);
        auto *image = new SkinImage(name, Picture1);
        image->setObjectName(name);
        image->setHoverLight(true);
        image->setCommand(true);
        TwipsRect r = CommandImage;
        // Only Left varies: tv_play, at index 1, sits at 855 twips, and every image is 300 wide
        // and 285 high.
        r.Left = CommandLeft[i];
        image->setGeometry(edgesToPixels(r));
        *commands[i].second = image;
    }
    Picture3 = new PictureBox(QStringLiteral("progress_track"), Picture1);
    PlayTime = makeLabel(Picture1, skin::Accent, 12, Qt::AlignRight | Qt::AlignVCenter);
    PlayTime->setGeometry(edgesToPixels(PlayTimeRect));
    info = makeLabel(Picture1, skin::DimText, 12, Qt::AlignLeft | Qt::AlignVCenter);
    info->setGeometry(edgesToPixels(InfoRect));
    volume = new SkinImage(QStringLiteral("speak"), Picture1);
    volume->setObjectName(QStringLiteral("volume"));
    volume->setCommand(true);
    volume->setGeometry(edgesToPixels(VolumeRect));
    vol2 = new PictureBox(QStringLiteral("volume_track"), Picture1);
    vol2->setGeometry(edgesToPixels(Vol2Rect));
    // vol1 is a child of vol2, so Vol1Rect is relative to the track: a 135-twip bar, 60 twips
    // below its top.
    vol1 = new PictureBox(QStringLiteral("volume_bar"), vol2);
    vol1->setGeometry(edgesToPixels(Vol1Rect));

    speak = new SkinImage(QStringLiteral("speak"), &window);
    speak->hide();
    mute = new SkinImage(QStringLiteral("mute"), &window);
    mute->hide();

    SwitchSkin = makeButton(&window, "SwitchSkin", skin::ButtonRole::Command);
    SwitchSkin->setTag(PanelBase);

    // The update panel.
    Update_Prompt_Box = new PictureBox(QStringLiteral("update_box"), &window);
    Update_Prompt_Box->hide();
    Update_Prompt_Title = makeLabel(Update_Prompt_Box, skin::Accent, 13, Qt::AlignLeft | Qt::AlignVCenter);
    Update_Prompt_Title->setGeometry(edgesToPixels(UpdateTitleRect));
    for (int i = 0; i < 4; ++i) {
        QLabel *label = makeLabel(Update_Prompt_Box, skin::Text, 12, Qt::AlignLeft | Qt::AlignVCenter);
        TwipsRect r = UpdatePromptRect;
        // The fourth row (i = 3) starts at 420 + 3 × 240 = 1140 and ends at 1380 twips, above the
        // buttons at 1440.
        r.Top = UpdatePromptTop + float(i) * UpdatePromptPitch;
        label->setGeometry(edgesToPixels(r));
        Update_Prompts[std::size_t(i)] = label;
    }
    UpdateStart = makeButton(Update_Prompt_Box, "UpdateStart", skin::ButtonRole::Dialog);
    UpdateStart->setGeometry(edgesToPixels(UpdateStartRect));
    UpdateCancel = makeButton(Update_Prompt_Box, "UpdateCancel", skin::ButtonRole::Dialog);
    UpdateCancel->setGeometry(edgesToPixels(UpdateCancelRect));

    Timer1 = makeTimer(window, 500);
    Timer4 = makeTimer(window, 10);
    Timer5 = makeTimer(window, 1000);
    Timer6 = makeTimer(window, 50);
}

void TVscreenControls::releaseVideo(QWidget &window)
{
    // The players own their video widgets; they are lent to the window only.
    for (QWidget *video : {TVPlayerVideo, TVPlayer2Video}) {
        // A widget that is already parented elsewhere is left alone. Clearing the parent keeps the
        // window's destruction from deleting the players' widgets.
        if (video && video->parentWidget() == &window)
            video->setParent(nullptr);
    }
}

void TVscreenControls::drawVolume(const std::vector<VolumeBox> &boxes) const
{
    for (const VolumeBox &box : boxes) {
        // Any target other than vol1 draws on vol2.
        PictureBox *target = box.target == VolumeBox::vol1 ? vol1 : vol2;
        // Each box spans its target's full designed height from 0; only x1 and x2 come from the
        // box.
        const float height = box.target == VolumeBox::vol1 ? design::Vol1Rect.Height : design::Vol2Rect.Height;
        target->fillBox(box.x1, 0, box.x2, height, box.colour);
    }
}

// Linear search of a fixed table. "TVscreen" maps to the window itself and Update_Prompt1..4 map
// to slots 0..3. Any other name, vol2 and Label1 included, yields nullptr.
QWidget *TVscreenControls::byName(const QString &name, QWidget &window) const
{
    const std::pair<const char *, QWidget *> controls[] = {
        {"TVscreen", &window},
        {"SwitchSkin", SwitchSkin},
        {"SwithTopWindow", SwithTopWindow},
        {"volume", volume},
        {"vol1", vol1},
        {"tv_open", tv_open},
        {"tv_play", tv_play},
        {"tv_stop", tv_stop},
        {"tv_fullscreen", tv_fullscreen},
        {"help", help},
        {"tv_fit", tv_fit},
        {"tv_close", tv_close},
        {"Update_Tvlist", Update_Tvlist},
        {"UpdateStart", UpdateStart},
        {"UpdateCancel", UpdateCancel},
        {"Update_Prompt1", Update_Prompts[0]},
        {"Update_Prompt2", Update_Prompts[1]},
        {"Update_Prompt3", Update_Prompts[2]},
        {"Update_Prompt4", Update_Prompts[3]},
    };
    for (const auto &[controlName, widget] : controls) {
        if (name == QLatin1String(controlName))
            return widget;
    }
    return nullptr;
}

} // namespace kestova
