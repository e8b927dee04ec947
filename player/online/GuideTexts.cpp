/*
 * Makes the display texts of the guide. Every guide string passes through guideLine, which
 * flattens it to one bounded line, and the now/next lines, tooltips, titles, day rows and headings
 * are built from that. Chinese or English is picked per text by the locale rule, and times come
 * from guideClockText in the zone the caller gives.
 */
#include "online/GuideTexts.h"

#include "online/XmltvTime.h"

#include <QLocale>

namespace kestova {

namespace {

// The Chinese text by the locale rule, the English one elsewhere.
QString localText(const LocaleRule &rule, const QString &chinese, const QString &english)
{
    return rule.isChinese() ? rule.convert(chinese) : english;
}

} // namespace

QString guideLine(const QString &text, qsizetype maxLength)
{
    QString line;
    // Before the cut below the line never holds more than maxLength + 1 characters, so at most
    // that much is reserved.
    line.reserve(std::min(text.size(), maxLength + 1));
    bool space = false;
    for (const QChar c : text) {
        // Invisible and bidirectional controls go; breaks and tabs are spaces.
        if (c.isSpace()) {
            // A space is only remembered once something visible is in the line, and only written
            // before the next visible character, so runs collapse to one space and none lead or
            // trail.
            space = !line.isEmpty();
            continue;
        }
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        if (space) {
            line += QLatin1Char(' ');
            space = false;
        }
        line += c;
        // Stops at the first character past the bound: one extra is enough to know the text was
        // too long.
        if (line.size() > maxLength)
            break;
    }
    if (line.size() > maxLength) {
        // With maxLength 5, "abcdefg" stops at "abcdef", is cut to "abcd" and gains "…", five
        // characters in all; one fewer when a high surrogate is dropped.
        line.truncate(maxLength - 1);
        // Not half a surrogate pair at the cut.
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
        line += QChar(0x2026);
    }
    return line;
}

QString programmeLine(const GuideProgramme &programme, const QTimeZone &zone)
{
    return guideClockText(programme.start, zone) + QLatin1Char(' ') + guideLine(programme.title);
}

QStringList nowNextLines(const NowNext &nowNext, const QTimeZone &zone, const LocaleRule &rule)
{
    QStringList lines;
    // Zero, one or two lines: each of now and next appears only when the guide knows it.
    if (nowNext.now)
        lines << localText(rule, QStringLiteral("正在播出 "), QStringLiteral("Now "))
                     + programmeLine(*nowNext.now, zone);
    if (nowNext.next)
        lines << localText(rule, QStringLiteral("接下来 "), QStringLiteral("Next "))
                     + programmeLine(*nowNext.next, zone);
    return lines;
}

QString toolTipWithGuide(const QString &toolTip, const NowNext &nowNext, const QTimeZone &zone,
                         const LocaleRule &rule)
{
    QStringList lines = nowNextLines(nowNext, zone, rule);
    // An empty tooltip leaves only the guide lines, with no blank line on top.
    if (!toolTip.isEmpty())
        lines.prepend(toolTip);
    return lines.join(QLatin1Char('\n'));
}

QString titleWithProgramme(const QString &title, const GuideProgramme *now)
{
    if (!now)
        return title;
    const QString programme = guideLine(now->title, 60);
    // A programme title that cleans up to nothing, say only spaces and controls, leaves the window
    // title as it is, with no dangling dash.
    if (programme.isEmpty())
        return title;
    return title + QStringLiteral(" - ") + programme;
}

QString channelStartText(const QString &channelName, const NowNext &nowNext, const QTimeZone &zone,
                         const LocaleRule &rule)
{
    QStringList lines = nowNextLines(nowNext, zone, rule);
    const QString name = guideLine(channelName);
    if (!name.isEmpty())
        lines.prepend(name);
    return lines.join(QLatin1Char('\n'));
}

std::vector<GuideDayRow> guideDayRows(std::span<const GuideProgramme> programmes, qint64 at,
                                      const QTimeZone &zone)
{
    std::vector<GuideDayRow> rows;
    rows.reserve(programmes.size());
    for (const GuideProgramme &p : programmes) {
        GuideDayRow row;
        row.time = guideClockText(p.start, zone) + QLatin1Char('-') + guideClockText(p.stop, zone);
        row.title = guideLine(p.title);
        // The sub-title is cleaned on its own and added after a middle dot only when something of
        // it remains; descriptions get a longer 400-character bound.
        if (const QString sub = guideLine(p.subTitle); !sub.isEmpty())
            row.title += QStringLiteral(" · ") + sub;
        row.description = guideLine(p.description, 400);
        row.current = p.runsAt(at);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString guideDayHeading(QDate day, QDate today, const LocaleRule &rule)
{
    const bool chinese = rule.isChinese();
    QString heading;
    if (chinese) {
        // dayOfWeek() runs from Monday as 1 to Sunday as 7, so the index is one less.
        static const char16_t *const weekdays[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
        heading = QString::number(day.month()) + QStringLiteral("月") + QString::number(day.day())
                  + QStringLiteral("日 星期") + QString::fromUtf16(weekdays[day.dayOfWeek() - 1]);
    } else {
        // The C locale keeps English day and month names whatever the system's locale.
        heading = QLocale::c().toString(day, QStringLiteral("ddd d MMM"));
    }
    // Yesterday, today and tomorrow are named.
    static const char16_t *const near[][2] = {{u"（昨天）", u" (yesterday)"}, {u"（今天）", u" (today)"},
                                              {u"（明天）", u" (tomorrow)"}};
    // Offsets -1, 0 and 1 pick the yesterday, today and tomorrow suffixes; other days get none.
    if (const qint64 offset = today.daysTo(day); offset >= -1 && offset <= 1)
        heading += QString::fromUtf16(near[offset + 1][chinese ? 0 : 1]);
    // The whole Chinese heading, suffix included, is converted once at the end.
    return chinese ? rule.convert(heading) : heading;
}

QString guideWindowTitle(const QString &channelName, const LocaleRule &rule)
{
    return localText(rule, QStringLiteral("节目指南 - "), QStringLiteral("Guide - ")) + guideLine(channelName);
}

QString guideNothingText(bool channelKnown, const LocaleRule &rule)
{
    if (!channelKnown)
        return localText(rule, QStringLiteral("节目指南里没有这个频道"),
                         QStringLiteral("The guide does not list this channel"));
    return localText(rule, QStringLiteral("这一天没有节目信息"), QStringLiteral("No programmes for this day"));
}

QString guideMenuText(const LocaleRule &rule)
{
    return localText(rule, QStringLiteral("节目指南..."), QStringLiteral("Guide..."));
}

QString guideRefreshMenuText(const LocaleRule &rule)
{
    return localText(rule, QStringLiteral("更新节目指南"), QStringLiteral("Refresh the guide"));
}

} // namespace kestova
