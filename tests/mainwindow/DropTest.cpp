// Files and URLs dropped on the main window: what a drop hands over, and the
// drag-and-drop events as Qt routes them from the widget under the pointer
// (the video) to the window.

#include "TVscreenTestSupport.h"

#include "mainwindow/DroppedInputs.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Wraps the URLs in fresh mime data. The caller owns it and the events get only a raw pointer, so
// it must outlive every event built on it.
std::unique_ptr<QMimeData> urls(const QList<QUrl> &list)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(list);
    return data;
}

// Same for plain text, which the third and fourth cases below read line by line.
std::unique_ptr<QMimeData> text(const QString &plain)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(plain);
    return data;
}

} // namespace

TEST(DroppedInputs, FilesAsPathsUrlsAsTextAndUrlLinesOfText)
{
    const struct {
        const char *what;
        std::unique_ptr<QMimeData> data;
        QStringList inputs;
    } cases[] = {
        {"files", urls({QUrl::fromLocalFile("/srv/My Clips/a.mp4"), QUrl::fromLocalFile("/srv/tv.m3u")}),
         {"/srv/My Clips/a.mp4", "/srv/tv.m3u"}},
        {"web addresses", urls({QUrl("http://127.0.0.1:9/live 1.ts"), QUrl("rtsp://127.0.0.1:9/cam")}),
         {"http://127.0.0.1:9/live%201.ts", "rtsp://127.0.0.1:9/cam"}},
        {"text with URL lines", text("  http://127.0.0.1:9/a.m3u8 \nnot a url\n/srv/b.avi\n"),
         {"http://127.0.0.1:9/a.m3u8", "/srv/b.avi"}},
        {"text without any", text("just some words"), {}},
        {"nothing", std::make_unique<QMimeData>(), {}},
    };
    // The expectations: local files come back as native paths with their spaces as typed, and web
    // addresses in encoded form ("live 1.ts" becomes "live%201.ts"). Text keeps its trimmed http
    // line and the absolute path and drops the line of words; text with no such line, or empty
    // mime data, gives an empty list.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(droppedInputs(*c.data), c.inputs);
    }
}

TEST(TVscreenDrop, AFileDroppedOnTheVideoReachesTheWindow)
{
    ScreenFixture f;
    f.start();
    QSignalSpy dropped(f.screen.get(), &TVscreen::inputsDropped);
    QWidget *video = f.screen->controls().TVPlayerVideo;
    ASSERT_NE(video, nullptr);
    // The events go to the video widget, not the window, at the widget's centre in its own
    // coordinates. The test checks that enter, move and drop are each accepted there and that the
    // result still reaches the window's inputsDropped signal.
    const QPointF at = video->rect().center();
    const auto data = urls({QUrl::fromLocalFile("/srv/clip.mp4")});

    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &move);
    EXPECT_TRUE(move.isAccepted());
    // QDropEvent takes a QPointF where the enter and move events take a QPoint.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // One drop of one file gives exactly one signal, whose first argument is the list holding that
    // file's path.
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0][0].toStringList(), QStringList{"/srv/clip.mp4"});
}

TEST(TVscreenDrop, ADragWithNothingToOpenIsRefused)
{
    ScreenFixture f;
    f.start();
    QSignalSpy dropped(f.screen.get(), &TVscreen::inputsDropped);
    const auto data = text("hello");
    const QPoint at = f.screen->rect().center();

    // Plain text with no URL line gives droppedInputs nothing to open, so the window is expected
    // to refuse the drag at enter.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.screen.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // A drop is still sent after the refusal, to check that it emits nothing either.
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.screen.get(), &drop);
    EXPECT_EQ(dropped.size(), 0);
}
