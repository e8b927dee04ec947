// Times from a click to the picture seen in the benchmark window's first
// player: its first frame drawn where it can be seen (the video widget's
// pictureDrawn) and the window's empty screen over it gone (playState 3),
// whichever comes last; offscreen, where nothing is drawn, libmpv's "first
// video frame after restart shown". Each moment is kept to be printed.
#pragma once

#include "BenchProgram.h"
#include "MpvCommandLine.h"

#include "engine/MpvVideoWidget.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

namespace kestova::bench {

// Seconds from the start: drawn where it can be seen, libmpv's line for
// the first frame shown, playState 3, and the picture seen (drawn and
// uncovered).
struct FirstFrame
{
    double drawn = -1;
    double shown = -1;
    double playing = -1;
    double seen = -1;
};

// Watches the first player from its construction to its end (the engine's
// log at the verbose level meanwhile, for the first-frame line).
class PictureWatch
{
public:
    explicit PictureWatch(BenchProgram &program)
        : m_wmp(program.wmp), m_engine(program.wmp.playback().engine()),
          m_video(qobject_cast<MpvVideoWidget *>(program.window.controls().TVPlayerVideo))
    {
        m_engine.setLogLevel("v");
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
        m_engine.setLogLevel("info"); // back to the engine's own level
    }
    PictureWatch(const PictureWatch &) = delete;
    PictureWatch &operator=(const PictureWatch &) = delete;

    // The clock starts (right before the click).
    void start() { m_clock.start(); }
    // Waits in the event loop for every moment; nothing when one did not
    // come in time.
    std::optional<FirstFrame> wait(int timeoutMs)
    {
        if (!runUntil([this] { return (m_f.drawn >= 0 || !m_video) && m_f.shown >= 0 && m_f.playing >= 0; },
                      timeoutMs))
            return std::nullopt;
        FirstFrame f = m_f;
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
    FirstFrame m_f;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kestova::bench
