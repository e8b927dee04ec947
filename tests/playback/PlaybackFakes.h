#pragma once

// Recording fakes of the window side of playback. They append to the same
// log as the player fakes of tests/fakes/FakePlayers.h, so one list shows the
// order of calls across the window and both players. The fake window follows
// the playback session as the real one does (status line, title, the second
// player's video, the pressed sub-channel button, the speaker), writing its
// changes into the log where they happen.

#include "fakes/FakePlayers.h"
#include "platform/MessagePresenter.h"
#include "platform/StatisticsRequest.h"
#include "playback/Playback.h"
#include "playback/PlaybackSession.h"
#include "playback/PlaybackView.h"
#include "catalogue/CatalogueService.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace kestova::test {

inline QString onOff(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

class FakePlaybackView final : public PlaybackView
{
public:
    explicit FakePlaybackView(QStringList *log) : m_log(log) {}

    // What the window shows of the session from now on.
    void follow(PlaybackSession &session)
    {
        QObject::connect(&session, &PlaybackSession::statusTextChanged, [this](const QString &t) {
            info = t;
            record("info=" + t);
        });
        QObject::connect(&session, &PlaybackSession::titleChanged, [this](const QString &t) {
            title = t;
            record("Caption=" + t);
        });
        // The second player's video shows or hides when that changes.
        QObject::connect(&session, &PlaybackSession::playerChanged, [this](PlayerInUse p) {
            if (realVisible == (p == PlayerInUse::Second))
                return;
            realVisible = p == PlayerInUse::Second;
            record("TVPlayer2.Visible=" + onOff(realVisible));
        });
        // Kept out of the call log: the call orders of the window's design do
        // not include it. Tests read `pressed`.
        QObject::connect(&session, &PlaybackSession::currentSourceChanged,
                         [this](int k) { pressed = k < 16 ? k : -1; });
        QObject::connect(&session, &PlaybackSession::mutedChanged, [this](bool m) { mutedPicture = m; });
    }

    void setPlayTimeText(const QString &t) override { playTime = t; record("PlayTime=" + t); }
    void clearProgress() override { progress.reset(); record("Picture3.Cls"); }
    void drawProgress(int x) override { progress = x; record("Picture3.Line=" + QString::number(x)); }
    float picture1Width() const override { return picture1WidthValue; }
    float picture3Width() const override { return picture3WidthValue; }
    void setTvFitVisible(bool v) override { tvFitVisible = v; record("tv_fit.Visible=" + onOff(v)); }
    void setMaskit2Visible(bool v) override { maskit2Visible = v; record("Maskit2.Visible=" + onOff(v)); }
    void setSubchannelGroupVisible(bool v) override
    {
        groupVisible = v;
        record("subchannelgroup.Visible=" + onOff(v));
    }
    void setSubchannelToolTip(int k, const QString &t) override
    {
        subTip.at(std::size_t(k)) = t;
        record(QStringLiteral("subchannel(%1).ToolTipText=").arg(k) + t);
    }
    void setSubchannelVisible(int k, bool v) override
    {
        subVisible.at(std::size_t(k)) = v;
        record(QStringLiteral("subchannel(%1).Visible=").arg(k) + onOff(v));
    }
    bool isSeekDragging() const override { return seekDragging; }
    void processPendingEvents() override
    {
        record("DoEvents");
        if (onDoEvents)
            onDoEvents();
    }

    // Window state the code writes, and what the window shows of the session.
    QString info, title, playTime;
    std::optional<int> progress;
    bool tvFitVisible = true, maskit2Visible = false, realVisible = false, groupVisible = false;
    std::array<QString, 16> subTip;
    std::array<bool, 16> subVisible{};
    int pressed = -1;
    bool mutedPicture = false;
    // Window state the code reads.
    float picture1WidthValue = 6540, picture3WidthValue = 6570;
    bool seekDragging = false;
    // Runs inside every message-pump yield, as a tick or event would.
    std::function<void()> onDoEvents;

private:
    void record(const QString &call)
    {
        if (m_log)
            m_log->append(call);
    }
    QStringList *m_log;
};

class RecordingStatistics final : public StatisticsRequest
{
public:
    explicit RecordingStatistics(QStringList *log) : m_log(log) {}
    void send(const QUrl &url) override
    {
        sent << url;
        if (m_log)
            m_log->append("CountWeb.Navigate=" + url.toString());
    }
    QList<QUrl> sent;

private:
    QStringList *m_log;
};

class RecordingMessages final : public MessagePresenter
{
public:
    void showMessage(const QString &text) override { shown << text; }
    QStringList shown;
};

// A stand-in for the GB2312-to-Big5 table that shows what was converted.
inline QString markBig5(const QString &s) { return "<big5>" + s + "</big5>"; }

// A catalogue that tests fill channel by channel; the numbers in between get
// blank channels, as numbering stays dense. Names show as they are written
// (a Chinese system's captions).
struct TestCatalogue
{
    void add(int k, const QString &name, const QStringList &sources, const QString &flags,
             ChannelOrigin origin = ChannelOrigin::OwnList)
    {
        if (int(entries.size()) < k)
            entries.resize(std::size_t(k));
        Channel &entry = entries[std::size_t(k - 1)];
        entry.name = name;
        entry.sources = sources.isEmpty() ? QStringList{QString()} : sources;
        entry.flags = flags;
        entry.origin = origin;
        model.setCatalogue(ChannelCatalogue(entries, model.listSettings()));
    }
    void setSite(const QString &site)
    {
        ListSettings settings = model.listSettings();
        settings.SiteAddress = site;
        model.setCatalogue(ChannelCatalogue(entries, settings));
    }

    std::vector<Channel> entries;
    CatalogueService model{QString(), QString(), LocaleRule{LocaleChinesePrc, {}}};
};

// Both players, the session over them, the window and the playback objects,
// with one log.
class PlaybackRig : public testing::Test
{
protected:
    PlaybackRig()
    {
        session.setVolumeLevel(50);
        view.follow(session);
    }
    void makePlayback(std::uint32_t locale)
    {
        playback = std::make_unique<Playback>(wmp, real, view, catalogue.model, session, messages, statistics,
                                              LocaleRule{locale, markBig5});
    }
    PlaybackState &state() { return session.state(); }
    // A channel of that caption was started last (the status texts name it).
    void named(const QString &caption) { session.startedChannel(Channel{}, caption); }

    TestCatalogue catalogue;
    QStringList log;
    FakeWmpControl wmp{&log};
    FakeRealControl real{&log};
    PlaybackSession session{wmp, real};
    FakePlaybackView view{&log};
    RecordingStatistics statistics{&log};
    RecordingMessages messages;
    std::unique_ptr<Playback> playback;
};

} // namespace kestova::test
