// Times from a click to the picture seen in the benchmark window's first
// player: its first frame drawn where it can be seen (the video widget's
// pictureDrawn) and the window's empty screen over it gone (playState 3),
// whichever comes last; offscreen, where nothing is drawn, libmpv's "first
// video frame after restart shown". Each moment is kept to be printed.
// Under X the picture on the screen is timed as well, by a watcher of the
// X server from outside (ScreenWatch), as the running mpv anchors are.
#pragma once

#include "BenchProgram.h"
#include "EngineFirstFrameLog.h"
#include "MpvCommandLine.h"
#include "ScreenWatch.h"

#include "engine/MpvVideoWidget.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

namespace kestova::bench {

// Seconds from the start: drawn where it can be seen, libmpv's line for
// the first frame shown, playState 3, the picture seen (drawn and
// uncovered), and under X the picture on the screen.
struct FirstFrame
{
    double drawn = -1;
    double shown = -1;
    double playing = -1;
    double seen = -1;
    double onScreen = -1;
};

// The middle half of a widget's area on the screen, in root coordinates.
inline QRect middleOnScreen(const QWidget &widget)
{
    const QRect area(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
}

// Watches the first player from its construction to its end (the engine's
// first-frame line heard meanwhile).
class PictureWatch
{
public:
    explicit PictureWatch(BenchProgram &program)
        : m_wmp(program.wmp), m_engine(program.wmp.playback().engine()),
          m_video(qobject_cast<MpvVideoWidget *>(program.window.controls().TVPlayerVideo))
    {
        hearFirstFrameLine(m_engine);
        m_connections << QObject::connect(&m_engine, &MpvEngine::logMessage,
                                          [this](const QString &, const QString &, const QString &text) {
                                              if (m_f.shown < 0 && text.contains(QLatin1String(FirstFrameLine)))
                                                  m_f.shown = elapsed();
                                          });
        m_connections << QObject::connect(&m_wmp, &WmpControl::StatusChange, [this] {
            if (m_f.playing < 0 && m_wmp.playState() == WmpControl::Playing)
                m_f.playing = elapsed();
        });
        if (m_video)
            m_connections << QObject::connect(m_video, &MpvVideoWidget::pictureDrawn, [this] {
                if (m_f.drawn < 0)
                    m_f.drawn = elapsed();
            });
    }
    ~PictureWatch()
    {
        for (const auto &c : m_connections)
            QObject::disconnect(c);
        stopHearingFirstFrameLine(m_engine);
    }
    PictureWatch(const PictureWatch &) = delete;
    PictureWatch &operator=(const PictureWatch &) = delete;

    // The clock starts (right before the click), and the watcher of the
    // screen takes what the picture's place shows now as the picture
    // before.
    void start()
    {
        if (m_video) {
            m_screen.emplace(middleOnScreen(*m_video));
            if (!m_screen->ok() || !m_screen->arm())
                m_screen.reset();
        }
        m_startedAt = monotonicSeconds();
        m_clock.start();
    }
    // Waits in the event loop for every moment; nothing when one did not
    // come in time.
    std::optional<FirstFrame> wait(int timeoutMs)
    {
        const bool done = runUntil(
            [this] {
                return (m_f.drawn >= 0 || !m_video) && m_f.shown >= 0 && m_f.playing >= 0
                       && (!m_screen || m_screen->changedAt());
            },
            timeoutMs);
        if (m_screen)
            m_screen->stop();
        if (!done)
            return std::nullopt;
        FirstFrame f = m_f;
        if (m_screen)
            f.onScreen = *m_screen->changedAt() - m_startedAt;
        if (!m_video)
            f.drawn = f.shown; // nothing is drawn offscreen
        // The first player's video lies under the window's empty screen
        // until it plays.
        f.seen = m_video ? std::max(f.drawn, f.playing) : f.shown;
        return f;
    }

private:
    double elapsed() const { return m_clock.nsecsElapsed() / 1e9; }

    WmpControl &m_wmp;
    MpvEngine &m_engine;
    MpvVideoWidget *m_video;
    QElapsedTimer m_clock;
    double m_startedAt = 0; // on the monotonic clock, for the screen's stamp
    std::optional<ScreenWatch> m_screen;
    FirstFrame m_f;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kestova::bench
