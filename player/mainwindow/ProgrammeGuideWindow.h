#pragma once

// The programme guide's window for one channel: a day's programmes, the one
// running now marked and scrolled to, the days before and after one button
// away (as far as the guide keeps them). Every text from the guide is shown
// as plain text.

#include "online/GuideIndex.h"

#include "platform/LocaleRule.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QToolButton;

namespace kestova {

struct GuideClock
{
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QTimeZone zone = QTimeZone::systemTimeZone();
};

class ProgrammeGuideWindow final : public QWidget
{
    Q_OBJECT
public:
    ProgrammeGuideWindow(LocaleRule rule, GuideClock clock, QWidget *parent = nullptr);
    ~ProgrammeGuideWindow() override;

    // The channel shown: its name, the guide and the guide channel's id
    // (empty when the guide has none for it); the days it may step through.
    // Shows today, or keeps the day shown when the channel stays the same.
    void setChannel(const QString &channelName, std::shared_ptr<const GuideIndex> guide,
                    const QString &guideChannelId, QDate firstDay, QDate lastDay);
    const QString &channelName() const { return m_channelName; }

    // Where the guides come from and how each fared, one a line, under
    // the programmes.
    void setSourceLines(const QStringList &lines);
    QLabel *sourcesLabel() const { return m_sources; }

    QDate day() const { return m_day; }
    void showDay(QDate day);
    void showPreviousDay() { showDay(m_day.addDays(-1)); }
    void showNextDay() { showDay(m_day.addDays(1)); }
    // The clock moved on: the mark goes to the programme running now,
    // the list left where the user scrolled it.
    void followClock();

    // For tests and the pictures of the window.
    QListWidget *list() const { return m_list; }
    QLabel *heading() const { return m_heading; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    // The row marked as running; -1 when none is.
    int currentRow() const { return m_currentRow; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rows of the day shown; scrolled to the running one unless told
    // to stay.
    void fill(bool scroll = true);
    // The running programme in the middle of the list, once the list has
    // its size.
    void scrollToCurrent();

    LocaleRule m_rule;
    GuideClock m_clock;
    QString m_channelName;
    std::shared_ptr<const GuideIndex> m_guide;
    QString m_guideChannelId;
    QDate m_firstDay;
    QDate m_lastDay;
    QDate m_day;
    int m_currentRow = -1;
    QLabel *m_heading = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_sources = nullptr;
};

} // namespace kestova
