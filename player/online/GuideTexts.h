#pragma once

// The texts the window makes of the guide: now and next on a channel's
// tooltip and over the full-screen picture, the programme in the window's
// title, and the rows and headings of a day's guide. Chinese on a Chinese
// system (converted on a Taiwan one), English elsewhere; times in the zone
// given (the local one in the program). Titles from guides are made one
// short line each: they are shown as plain text, never as markup.

#include "online/GuideIndex.h"

#include "platform/LocaleRule.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <span>
#include <vector>

namespace kestova {

// A guide's text as one line: line breaks, tabs and other spaces as one
// space, none at the ends; control and invisible format characters
// dropped; at most maxLength characters (a longer text ends in "…").
QString guideLine(const QString &text, qsizetype maxLength = 120);

// "20:00 新闻联播", the start in zone.
QString programmeLine(const GuideProgramme &programme, const QTimeZone &zone);

// "正在播出 20:00 新闻联播" and "接下来 20:30 天气预报" ("Now ...",
// "Next ..." elsewhere): the lines of what the guide knows, none when it
// knows neither.
QStringList nowNextLines(const NowNext &nowNext, const QTimeZone &zone, const LocaleRule &rule);

// A channel button's tooltip with now and next under it, one a line.
QString toolTipWithGuide(const QString &toolTip, const NowNext &nowNext, const QTimeZone &zone,
                         const LocaleRule &rule);

// The window's title with the running programme after it:
// "Kestova---一台 - 新闻联播"; the title alone without one.
QString titleWithProgramme(const QString &title, const GuideProgramme *now);

// What shows over the full-screen picture when a channel starts: its name,
// then now and next where the guide knows them.
QString channelStartText(const QString &channelName, const NowNext &nowNext, const QTimeZone &zone,
                         const LocaleRule &rule);

// One row of a day's guide.
struct GuideDayRow
{
    QString time;  // "20:00-20:30"
    QString title; // with its sub-title after it, when it has one
    QString description;
    bool current = false; // running at the instant the rows were made for
};

// The rows of a day's programmes; the one running at `at` marked.
std::vector<GuideDayRow> guideDayRows(std::span<const GuideProgramme> programmes, qint64 at,
                                      const QTimeZone &zone);

// "12月13日 星期日（今天）", "Sun 13 Dec (today)".
QString guideDayHeading(QDate day, QDate today, const LocaleRule &rule);

// The guide window's title: "节目指南 - 一台", "Guide - 1".
QString guideWindowTitle(const QString &channelName, const LocaleRule &rule);

// What the guide window says when the guide has nothing for the channel,
// or nothing on that day.
QString guideNothingText(bool channelKnown, const LocaleRule &rule);

// The commands' names in menus: the guide window and fetching guides now.
QString guideMenuText(const LocaleRule &rule);
QString guideRefreshMenuText(const LocaleRule &rule);

} // namespace kestova
