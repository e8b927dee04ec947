#pragma once

// Recording fakes of the two player controls for logic tests. Every call is
// appended to a log shared by both fakes ("TVPlayer.URL=x", "TVPlayer2.DoStop"),
// so a test can check the order of calls across the two players. Values the
// code reads are plain public fields the test sets.

#include "engine/RealControl.h"
#include "engine/WmpControl.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace kestova::test {

// What both fakes share: the call log and a plain widget as the video.
template <class Control>
class RecordingFake : public Control
{
public:
    RecordingFake(QStringList *log, const char *name) : m_log(log), m_name(QString::fromLatin1(name)) {}

    QWidget *videoWidget() override
    {
        if (!m_widget)
            m_widget = std::make_unique<QWidget>();
        return m_widget.get();
    }

    // Where the sources given now come from: kept, not logged, so a test
    // can read it at each call that hands over a source.
    void setSourceOrigin(SourceOrigin o) override { origin = o; }
    SourceOrigin origin = SourceOrigin::Own;
    // The origin each source had when it was handed over, the last time.
    QHash<QString, SourceOrigin> originOf;

    // This fake's calls, without the prefix.
    QStringList ownCalls;

protected:
    void record(const QString &call)
    {
        ownCalls << call;
        if (m_log)
            m_log->append(m_name + QLatin1Char('.') + call);
    }
    static QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

private:
    QStringList *m_log;
    QString m_name;
    std::unique_ptr<QWidget> m_widget;
};

class FakeWmpControl final : public RecordingFake<WmpControl>
{
public:
    explicit FakeWmpControl(QStringList *log = nullptr) : RecordingFake(log, "TVPlayer") {}

    QString URL() const override { return url; }
    void setURL(const QString &u) override
    {
        url = u;
        item = 0;
        failure.reset();
        originOf.insert(u, origin);
        record("URL=" + u);
    }
    void close() override { record("close"); }
    void play() override { record("controls.play"); }
    void stop() override { record("controls.stop"); }
    void pause() override { record("controls.pause"); }
    double currentPosition() const override { return position; }
    void setCurrentPosition(double s) override
    {
        position = s;
        record("controls.currentPosition=" + QString::number(s));
    }
    QString currentPositionString() const override { return positionString; }
    int volume() const override { return volumeValue; }
    void setVolume(int v) override { volumeValue = v; record("settings.volume=" + QString::number(v)); }
    bool mute() const override { return muted; }
    void setMute(bool m) override { muted = m; record(QStringLiteral("settings.mute=") + flag(m)); }
    double duration() const override { return durationValue; }
    void setBufferingTime(int ms) override { record("network.bufferingTime=" + QString::number(ms)); }
    int bufferingProgress() const override { return bufferingProgressValue; }
    int bitRate() const override { return bitRateValue; }
    QString mediaCollectionAdd(const QString &u) override
    {
        record("mediaCollection.add=" + u);
        return u;
    }
    int playState() const override { return state; }
    bool hasVideo() const override { return video; }
    void playlistClear() override
    {
        playlist.clear();
        item = -1;
        record("currentPlaylist.clear");
    }
    void playlistAppendItem(const QString &media) override
    {
        playlist.append(media);
        originOf.insert(media, origin);
        record("currentPlaylist.appendItem=" + media);
    }
    // The current playlist as the control keeps it: the URL set last, then
    // the items appended; an item's "title" is its file name.
    QString playlistItemInfo(int index, const QString &attribute) const override
    {
        const QStringList items = QStringList{url} + playlist;
        if (attribute != "title" || index < 0 || index >= items.size())
            return {};
        return items.at(index).section(QLatin1Char('/'), -1);
    }
    int currentItem() const override { return item; }
    qint32 errorCode() const override { return error; }
    std::optional<ItemFailure> lastFailure() const override { return failure; }
    void setFullScreen(bool f) override { record(QStringLiteral("fullScreen=") + flag(f)); }
    bool stretchToFit() const override { return stretch; }
    void setStretchToFit(bool s) override
    {
        stretch = s;
        record(QStringLiteral("stretchToFit=") + flag(s));
    }
    void showOnScreenText(const QString &text, int ms) override
    {
        onScreenText = text;
        onScreenMs = ms;
    }

    // Values the code under test reads.
    QString url;
    double position = 0;
    QString positionString;
    int volumeValue = 50;
    bool muted = false;
    double durationValue = 0;
    int bufferingProgressValue = 100;
    int bitRateValue = 0;
    int state = Undefined;
    bool video = false;
    QStringList playlist;
    int item = -1;
    qint32 error = 0;
    std::optional<ItemFailure> failure;
    bool stretch = false;
    QString onScreenText; // the text last drawn over the picture, and for how long
    int onScreenMs = 0;

    // The player moves on to item n of its list by itself.
    void moveTo(int n)
    {
        item = n;
        emit CurrentItemChange(n);
    }
    // Item n failed with that code and class: the Error event.
    void fail(qint32 code, MediaFailure kind, int n = 0)
    {
        error = code;
        failure = ItemFailure{kind, n};
        emit Error();
    }
};

class FakeRealControl final : public RecordingFake<RealControl>
{
public:
    explicit FakeRealControl(QStringList *log = nullptr) : RecordingFake(log, "TVPlayer2") {}

    void SetSource(const QString &u) override
    {
        source = u;
        failure.reset();
        originOf.insert(u, origin);
        record("SetSource=" + u);
    }
    QString GetSource() const override { return source; }
    void DoStop() override { record("DoStop"); }
    void DoPlay() override { record("DoPlay"); }
    void DoPause() override { record("DoPause"); }
    void SetStartupOption(int id, bool v) override
    {
        record(QString("SetStartupOption(%1,%2)").arg(id).arg(flag(v)));
    }
    void SetVolume(int v) override { volumeValue = v; record("SetVolume=" + QString::number(v)); }
    bool GetMute() const override { return muted; }
    void SetMute(bool m) override { muted = m; record(QStringLiteral("SetMute=") + flag(m)); }
    int GetBandwidthCurrent() const override { return bandwidth; }
    int GetPosition() const override { return position; }
    int GetPlayState() const override { return state; }
    bool hasVideo() const override { return video; }
    int GetLength() const override { return length; }
    void SetPosition(int ms) override { position = ms; record("SetPosition=" + QString::number(ms)); }
    void SetFullScreen() override { record("SetFullScreen"); }
    void SetActivated(bool on) override { record(QStringLiteral("SetActivated=") + flag(on)); }
    std::optional<MediaFailure> lastFailure() const override { return failure; }
    void showOnScreenText(const QString &text, int ms) override
    {
        onScreenText = text;
        onScreenMs = ms;
    }

    QString source;
    int volumeValue = 50;
    bool muted = false;
    int bandwidth = 0;
    int position = 0;
    int state = Stopped;
    bool video = false;
    int length = 0;
    std::optional<MediaFailure> failure;
    QString onScreenText;
    int onScreenMs = 0;

    // The source failed with that class and the control's own code.
    void fail(int rmaCode, MediaFailure kind)
    {
        failure = kind;
        emit OnErrorMessage(3, rmaCode, 0, {}, {}, {});
    }
};

} // namespace kestova::test
