// What covers a video: the siblings over it, kept current as they come, go,
// move and change places; a native video surface leaves that part out.

#include "mainwindow/VideoCovers.h"

#include "engine/VideoCover.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kestova;

namespace {

const QRect VideoRect(10, 20, 200, 100);

// What the video was last told, once the events at hand are through.
QRegion told(const QWidget &video)
{
    QCoreApplication::processEvents();
    return videoCovered(video);
}

// Every region the video is told, in order.
struct ToldLog : QObject
{
    std::vector<QRegion> regions;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == VideoCoveredProperty)
            regions.push_back(videoCovered(*watched));
        return false;
    }
};

// A window with a video and one sibling, created below or above it.
struct Stack
{
    explicit Stack(bool siblingAbove)
    {
        if (!siblingAbove)
            sibling = new QWidget(&window);
        video = new QWidget(&window);
        if (siblingAbove)
            sibling = new QWidget(&window);
        video->setGeometry(VideoRect);
        window.resize(400, 300);
    }

    QWidget window;
    QWidget *video = nullptr;
    QWidget *sibling = nullptr;
};

} // namespace

TEST(VideoCovers, TheSiblingsOverTheVideoCoverIt)
{
    struct Case
    {
        const char *name;
        QRect sibling;
        bool above;
        bool hidden;
        bool seeThrough;
        QRegion covered; // in the video's coordinates
    };
    const Case cases[] = {
        {"over a corner", {160, 90, 100, 100}, true, false, false, QRegion(150, 70, 50, 30)},
        {"over all of it", {0, 0, 400, 300}, true, false, false, QRegion(0, 0, 200, 100)},
        {"beside it", {250, 20, 50, 50}, true, false, false, {}},
        {"under it", {0, 0, 400, 300}, false, false, false, {}},
        {"hidden", {0, 0, 400, 300}, true, true, false, {}},
        {"letting the picture through", {0, 0, 400, 300}, true, false, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stack s(c.above);
        s.sibling->setGeometry(c.sibling);
        s.sibling->setVisible(!c.hidden);
        const auto seeThrough = [&](const QWidget &w) { return c.seeThrough && &w == s.sibling; };
        EXPECT_EQ(coveredPart(*s.video, seeThrough), c.covered);
        VideoCovers covers(*s.video, seeThrough);
        EXPECT_EQ(videoCovered(*s.video), c.covered);
    }
}

TEST(VideoCovers, FollowTheSiblingsAsTheyChange)
{
    Stack s(true);
    s.sibling->setGeometry(0, 0, 50, 50);
    bool seeThrough = false;
    VideoCovers covers(*s.video, [&](const QWidget &w) { return seeThrough && &w == s.sibling; });
    s.window.show();
    EXPECT_EQ(told(*s.video), QRegion(0, 0, 40, 30));

    s.sibling->move(100, 100);
    EXPECT_EQ(told(*s.video), QRegion(90, 80, 50, 20)) << "moved";
    s.sibling->resize(10, 10);
    EXPECT_EQ(told(*s.video), QRegion(90, 80, 10, 10)) << "resized";
    s.video->move(0, 10);
    EXPECT_EQ(told(*s.video), QRegion(100, 90, 10, 10)) << "the video moved";
    s.video->move(VideoRect.topLeft());
    s.sibling->hide();
    EXPECT_EQ(told(*s.video), QRegion()) << "hidden";
    s.sibling->show();
    EXPECT_EQ(told(*s.video), QRegion(90, 80, 10, 10)) << "shown";

    // Raised over everything (full screen), the video is covered by nothing;
    // put back under the sibling, it is again.
    s.video->raise();
    EXPECT_EQ(told(*s.video), QRegion()) << "raised";
    s.video->stackUnder(s.sibling);
    EXPECT_EQ(told(*s.video), QRegion(90, 80, 10, 10)) << "stacked under";

    // Told at once when a sibling starts or stops letting the picture through.
    seeThrough = true;
    covers.refresh();
    EXPECT_EQ(videoCovered(*s.video), QRegion()) << "see-through";
    seeThrough = false;
    covers.refresh();
    EXPECT_EQ(videoCovered(*s.video), QRegion(90, 80, 10, 10));

    // A control made later over the video covers it too; deleted, it does not.
    auto *later = new QWidget(&s.window);
    later->setGeometry(VideoRect);
    later->show();
    EXPECT_EQ(told(*s.video), QRegion(0, 0, 200, 100)) << "a new control";
    delete later;
    EXPECT_EQ(told(*s.video), QRegion(90, 80, 10, 10)) << "the new control deleted";

    // Taken out of the window, nothing covers it.
    s.video->setParent(nullptr);
    EXPECT_EQ(told(*s.video), QRegion()) << "out of the window";
    delete s.video;
}

TEST(VideoCovers, ALayoutNeverUncoversThePictureOnItsWay)
{
    // The window lays out the video, then the layer over it: in between,
    // the layer covers only part of the larger video. The video is told
    // once, when both have their places.
    Stack s(true);
    s.sibling->setGeometry(VideoRect);
    VideoCovers covers(*s.video, [](const QWidget &) { return false; });
    s.window.show();
    ASSERT_EQ(told(*s.video), QRegion(0, 0, 200, 100));
    ToldLog log;
    s.video->installEventFilter(&log);
    const QRect larger(0, 0, 300, 200);
    s.video->setGeometry(larger);
    s.sibling->setGeometry(larger);
    EXPECT_EQ(told(*s.video), QRegion(0, 0, 300, 200));
    EXPECT_EQ(log.regions, std::vector<QRegion>{QRegion(0, 0, 300, 200)});
}
