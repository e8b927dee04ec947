// The main window over the real players, as the program assembles it, with
// a channel list shown in the expanded panel, and the probes the end-to-end
// tests read it with: the status line's texts in order, message boxes closed
// as they open.
#pragma once

#include "ScaledRetryTimer.h"
#include "app/ChannelSourceProber.h"
#include "engine/HeldConnections.h"
#include "engine/SourceProbe.h"
#include "playback/LastGoodSources.h"
#include "TestAudio.h"
#include "catalogue/CatalogueService.h"
#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"
#include "mainwindow/OpenFile.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPointer.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/StatisticsRequest.h"
#include "playback/PlaybackSession.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"
#include "support/PointerMove.h"

#include <quorvel/DravoButton.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <map>
#include <memory>

namespace kestova::test {

inline constexpr int kPlayTimeoutMs = 20000;

inline bool onScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// Every text the status line showed, in order, without repeats. The label
// is read every few milliseconds and right after each player event and
// timer tick (these connections come after playback's own, so they run
// after its handlers have set their texts).
class StatusLog
{
public:
    explicit StatusLog(const QLabel *info) : m_info(info)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { sample(); });
        m_poll.start(5);
        sample();
    }
    template<typename Sender, typename Signal> void after(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_poll, [this] { sample(); });
    }
    void sample()
    {
        const QString t = m_info->text();
        if (m_texts.isEmpty() || m_texts.last() != t)
            m_texts << t;
    }
    const QStringList &texts() const { return m_texts; }
    std::string dump() const { return m_texts.join(QStringLiteral(" | ")).toStdString(); }

private:
    const QLabel *m_info;
    QTimer m_poll;
    QStringList m_texts;
};

// Texts of modal boxes that opened, each closed again with OK.
class BoxCloser
{
public:
    BoxCloser()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        m_poll.start(20);
    }
    QStringList texts;

private:
    QTimer m_poll;
};

inline const QRegularExpression RateText(QStringLiteral("^播放速度\\d+K/S  Kestova$"));
inline const QRegularExpression BufferingText(QStringLiteral("^播放速度\\d+K/S  缓冲>>>\\d+％  Kestova$"));

// The main window over the real players with a channel list, shown in the
// expanded panel so the channel buttons can be clicked.
struct PlayerWindow
{
    // stored: what the settings store holds before the window is made (the
    // settings of an earlier run); engine: the players' set-up;
    // recoveryScale: the pauses of fail-over and reconnect against the
    // program's (1: the program's own timer).
    explicit PlayerWindow(const QString &records, std::map<QString, QVariant> stored = {},
                          const MpvEngineConfig &engine = config(), double recoveryScale = 1)
        : wmp(withHeld(engine, held)), real(withHeld(engine, held)), session(wmp, real),
          settings(withValues(std::move(stored))), recoveryTimer(recoveryScale), probes(probeConfig(engine, held)),
          window(settings, wmp, real, session, rule)
    {
        window.load();
        catalogue.setCatalogue(ChannelCatalogue(parseChannels(records)));
        window.showCatalogue(catalogue);
        playback = new TVscreenPlayback(window, catalogue, pointer, rule, &statistics,
                                        recoveryScale == 1 ? nullptr : &recoveryTimer);
        // As the program does: with fail-over on, channel starts race their
        // sources; the remembered ones are kept in this test's own data folder.
        playback->raceSources(prober, LastGoodSources::defaultFilePath());
        pointerWidgets = new TVscreenPointer(window, pointer, rule);
        openFile = std::make_unique<OpenFile>(playback->playback().openMedia(), fileDialogs, rule);
        window.setOpenFileDialog(openFile.get());
        QObject::connect(openFile.get(), &OpenFile::detached, &window, &TVscreen::detachOpenFileDialog);
        session.setVolumeLevel(50);
        window.show();
        window.switchPanel();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    static MemorySettingsStore withValues(std::map<QString, QVariant> values)
    {
        MemorySettingsStore store;
        store.values = std::move(values);
        return store;
    }
    // The maker's site, where the statistics hits go.
    void setSiteAddress(const QString &site)
    {
        catalogue.setCatalogue(ChannelCatalogue(catalogue.catalogue().channels(), {{}, site, {}, {}, {}}));
    }

    // As the program does: both players read an answer held for the
    // source they load (the race's winner's).
    static MpvEngineConfig withHeld(MpvEngineConfig engine, HeldConnections &held)
    {
        engine.held = &held;
        return engine;
    }

    static SourceProbeConfig probeConfig(const MpvEngineConfig &engine, HeldConnections &held)
    {
        // The players' set-up with the program's own network bound, so a
        // silent server never ends its probe while a race is decided.
        SourceProbeConfig c;
        c.engine = engine;
        c.engine.networkTimeoutSeconds = MpvEngineConfig{}.networkTimeoutSeconds;
        c.held = &held;
        return c;
    }

    static MpvEngineConfig config()
    {
        MpvEngineConfig c;
        c.video = onScreen() ? MpvEngineConfig::Video::Auto : MpvEngineConfig::Video::None;
        c.audioOutput = audioOutputForTests();
        c.networkTimeoutSeconds = 5;
        return c;
    }

    // A click as the window system delivers it: the pointer comes over the
    // control, then the left button goes down and up.
    static void click(QWidget *control)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
        QWidget *top = control->window();
        QWindow *handle = top->windowHandle();
        const QPoint p = control->mapTo(top, control->rect().center());
        // From a corner of the window, so the pointer really arrives.
        QTest::mouseMove(handle, QPoint(1, 1));
        QCoreApplication::processEvents();
        test::movePointerTo(top->mapToGlobal(p));
        QTest::mouseMove(handle, p);
        QCoreApplication::processEvents();
        QTest::mousePress(handle, Qt::LeftButton, {}, p);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    QString info() const { return window.controls().info->text(); }
    QString clock() const { return window.controls().PlayTime->text(); }

    // The share of the video widget's pixels that are neither black nor grey:
    // the test picture is mostly coloured bars.
    // What the screen shows where a widget is, whichever surface drew it
    // (the video is drawn on a native one); offscreen, what it paints.
    static QImage shown(QWidget *widget)
    {
        if (!onScreen())
            return widget->grab().toImage();
        const QImage screen = widget->screen()->grabWindow(0).toImage();
        const QRect area(widget->mapToGlobal(QPoint(0, 0)) * screen.devicePixelRatio(),
                         widget->size() * screen.devicePixelRatio());
        return screen.copy(area);
    }

    double colouredShare(QWidget *video)
    {
        const QImage image = shown(video);
        if (image.isNull())
            return 0;
        int coloured = 0, total = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4, ++total) {
                const QColor c = image.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                    ++coloured;
            }
        return total ? double(coloured) / total : 0;
    }

    void screenshot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
        if (dir.isEmpty() || !onScreen())
            return;
        QDir().mkpath(dir);
        shown(&window).save(QDir(dir).filePath(name));
    }

    HeldConnections held; // made before the players, gone after them
    MpvWmpControl wmp;
    MpvRealControl real;
    PlaybackSession session;
    const LocaleRule rule{LocaleChinesePrc, [](const QString &s) { return s; }};
    CatalogueService catalogue{QString(), QString(), rule};
    PointerState pointer;
    MemorySettingsStore settings;
    ScaledRetryTimer recoveryTimer; // outlives the window's playback
    SourceProbeService probes;      // likewise
    ChannelSourceProber prober{probes};
    TVscreen window;
    HttpStatisticsRequest statistics;
    QtFileDialogs fileDialogs;
    TVscreenPlayback *playback = nullptr; // a child of the window
    TVscreenPointer *pointerWidgets = nullptr; // likewise
    std::unique_ptr<OpenFile> openFile;   // goes before the window
};

} // namespace kestova::test
