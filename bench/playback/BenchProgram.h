// The real main window over the real players, wired as the program wires
// them, with a catalogue given as record text: what the playback benchmarks
// drive with real clicks.
#pragma once

#include "catalogue/CatalogueService.h"
#include "engine/HeldConnections.h"
#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/SettingsStore.h"
#include "platform/StatisticsRequest.h"
#include "playback/PlaybackSession.h"
#include "widgets/SkinImage.h"

#include <quorvel/DravoButton.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

namespace kestova::bench {

// Video through OpenGL where the platform has it, none offscreen; sound to
// the null output, as the mpv command line in the comparisons.
inline MpvEngineConfig benchEngineConfig(HeldConnections *held = nullptr)
{
    MpvEngineConfig config;
    config.held = held;
    config.video = QGuiApplication::platformName() == QLatin1String("offscreen")
                       ? MpvEngineConfig::Video::None
                       : MpvEngineConfig::Video::Auto;
    config.audioOutput = QStringLiteral("null");
    return config;
}

inline long residentKiB(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct BenchProgram
{
    explicit BenchProgram(const QString &records)
        : wmp(benchEngineConfig(&held)), real(benchEngineConfig(&held)),
          rule{LocaleChinesePrc, [](const QString &s) { return s; }},
          session(wmp, real), window(settings, wmp, real, session, rule)
    {
        window.load();
        catalogue.setCatalogue(ChannelCatalogue(parseChannels(records)));
        window.showCatalogue(catalogue);
        playback = new TVscreenPlayback(window, catalogue, pointer, rule, &statistics);
        window.show();
        window.switchPanel();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    void click(QWidget *control)
    {
        pointAt(control);
        press(control);
    }
    // The pointer comes onto the control, as a user's does before the
    // click...
    void pointAt(QWidget *control)
    {
        QWindow *handle = window.windowHandle();
        const QPoint p = control->mapTo(&window, control->rect().center());
        QTest::mouseMove(handle, QPoint(1, 1));
        QCursor::setPos(window.mapToGlobal(p));
        QTest::mouseMove(handle, p);
    }
    // ... and the click itself, where it rests.
    void press(QWidget *control)
    {
        QWindow *handle = window.windowHandle();
        const QPoint p = control->mapTo(&window, control->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, p);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
    }

    // As in the program: answers kept for the players (the race's winner's).
    HeldConnections held;
    MpvWmpControl wmp;
    MpvRealControl real;
    MemorySettingsStore settings;
    const LocaleRule rule;
    CatalogueService catalogue{QString(), QString(), rule};
    PointerState pointer;
    PlaybackSession session;
    TVscreen window;
    HttpStatisticsRequest statistics;
    TVscreenPlayback *playback = nullptr; // a child of the window
};

} // namespace kestova::bench
