/*
 * Turns XMLTV time text (8 to 14 digits, then an optional offset) into seconds since 1970 UTC, and
 * turns such instants back into dates and clock text of a time zone. Each field is range-checked
 * and any bad text gives nothing. GuideWindow::around builds its window from whole local days.
 */
#include "online/XmltvTime.h"

namespace kestova {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Counting January and February with the year before puts the leap day at a year's end;
    // 1970-01-01 works out to 719468 before the final subtraction, so 0.
    y -= m <= 2;
    // Rounds down for negative years, so each era is exactly 400 years.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// The number of the n digits at text[at], or -1 when one is no digit.
int digits(QStringView text, qsizetype at, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Seconds east of UTC from the text after the date, or nothing.
std::optional<int> offsetSeconds(QStringView text)
{
    // No offset at all is read as UTC.
    if (text.isEmpty() || text.compare(u"Z", Qt::CaseInsensitive) == 0
        || text.compare(u"UTC", Qt::CaseInsensitive) == 0 || text.compare(u"GMT", Qt::CaseInsensitive) == 0)
        return 0;
    const char16_t sign = text[0].unicode();
    if (sign != u'+' && sign != u'-')
        return std::nullopt;
    QStringView rest = text.mid(1);
    int hours = -1, minutes = 0;
    // Other lengths leave hours at -1, so the check below rejects them.
    if (rest.size() == 2) {
        hours = digits(rest, 0, 2);
    } else if (rest.size() == 4) {
        hours = digits(rest, 0, 2);
        minutes = digits(rest, 2, 2);
    } else if (rest.size() == 5 && rest[2] == u':') {
        hours = digits(rest, 0, 2);
        minutes = digits(rest, 3, 2);
    }
    // A non-digit makes digits() return -1, which fails here too.
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return sign == u'-' ? -seconds : seconds;
}

} // namespace

std::optional<qint64> parseXmltvTime(QStringView text)
{
    text = text.trimmed();
    qsizetype n = 0;
    while (n < text.size() && text[n].unicode() >= u'0' && text[n].unicode() <= u'9')
        ++n;
    // Only date, hour, minute or second precision is accepted; "202401151230 +0100" has 12 digits,
    // so seconds are 0.
    if (n != 8 && n != 10 && n != 12 && n != 14)
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 4, 2);
    const int day = digits(text, 6, 2);
    const int hour = n >= 10 ? digits(text, 8, 2) : 0;
    const int minute = n >= 12 ? digits(text, 10, 2) : 0;
    const int second = n >= 14 ? digits(text, 12, 2) : 0;
    // Second 60 is let through for a leap second and counted as 59 below.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 60)
        return std::nullopt;
    const std::optional<int> offset = offsetSeconds(text.mid(n).trimmed());
    if (!offset)
        return std::nullopt;
    const qint64 local = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60
        + std::min(second, 59);
    // Local time minus the offset gives UTC: 12:30 at +0100 becomes 11:30.
    return local - *offset;
}

QDateTime guideDateTime(qint64 instant, const QTimeZone &zone)
{
    return QDateTime::fromSecsSinceEpoch(instant, zone);
}

QString guideClockText(qint64 instant, const QTimeZone &zone)
{
    return guideDateTime(instant, zone).toString(QStringLiteral("HH:mm"));
}

qint64 startOfDay(QDate day, const QTimeZone &zone)
{
    return day.startOfDay(zone).toSecsSinceEpoch();
}

GuideWindow GuideWindow::around(const QDateTime &now, const QTimeZone &zone, int daysBefore, int daysAfter)
{
    const QDate today = now.toTimeZone(zone).date();
    // The end is the start of the day after the last one, so today and the days before and after
    // it are covered whole.
    return {startOfDay(today.addDays(-daysBefore), zone), startOfDay(today.addDays(daysAfter + 1), zone)};
}

} // namespace kestova
