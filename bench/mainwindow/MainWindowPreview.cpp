// Shows the main window with the bundled channel list in the base and the
// expanded panel and saves a picture of each, and of the open-media dialog
// beside the window when a fourth file is given:
//   mainwindow_preview <list records file> <base.png> <expanded.png> [dialog.png]
// The texts follow the system locale (LANG=zh_TW.UTF-8 shows the Taiwan
// forms). Run it under Xvfb (or the offscreen platform) to make the
// screenshots.
#include "PreviewWindow.h"

#include "mainwindow/OpenFile.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/FileDialogs.h"
#include "platform/StatisticsRequest.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <quorvel/DravoButton.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <clocale>
#include <cstdio>

using namespace kestova;

namespace {

// The preview sends no statistics hits.
struct NoStatistics final : StatisticsRequest
{
    void send(const QUrl &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <records file> <base.png> <expanded.png> [dialog.png]\n", argv[0]);
        return 2;
    }
    preview::PreviewWindow w(LocaleRule::fromSystem());
    w.screen->load();
    w.fill(QString::fromLocal8Bit(argv[1]), 24);
    w.screen->showVolumeLevel(w.TVPlayer.volume());
    w.screen->controls().info->setText(w.rule.convert(QStringLiteral("欢迎使用Kestova网络电视")));
    w.screen->show();
    (void)QTest::qWaitForWindowExposed(w.screen.get());
    QTest::qWait(300);
    bool ok = w.screen->grab().save(QString::fromLocal8Bit(argv[2]));

    w.screen->switchPanel();
    w.screen->controls().subchannel[std::size_t(0)]->show();
    w.screen->controls().subchannel[std::size_t(1)]->show();
    w.screen->controls().subchannel[std::size_t(2)]->show();
    QTest::qWait(300);
    ok = w.screen->grab().save(QString::fromLocal8Bit(argv[3])) && ok;

    if (argc == 5) {
        w.screen->switchPanel();
        PointerState pointer;
        NoStatistics statistics;
        auto *playback = new TVscreenPlayback(*w.screen, w.catalogue, pointer, w.rule, &statistics);
        QtFileDialogs dialogs;
        OpenFile dialog(playback->playback().openMedia(), dialogs, w.rule);
        w.screen->setOpenFileDialog(&dialog);
        QTest::mouseClick(w.screen->controls().tv_open, Qt::LeftButton);
        dialog.MovieUrl()->setText(QStringLiteral("http://live.kestova.example/cctv1.asf"));
        (void)QTest::qWaitForWindowExposed(&dialog);
        QTest::qWait(400);
        // The window and the dialog beside it, as the screen shows them.
        const QRect area = w.screen->frameGeometry().united(dialog.frameGeometry()).adjusted(-8, -8, 8, 8);
        const QPixmap shot = w.screen->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        ok = shot.save(QString::fromLocal8Bit(argv[4])) && ok;
    }
    return ok ? 0 : 1;
}
