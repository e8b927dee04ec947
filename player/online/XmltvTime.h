#pragma once

// Times of a programme guide. The guide gives them as "YYYYMMDDhhmmss +HHMM"
// (or a shorter start of it: no seconds, no minutes; no offset means UTC);
// they are kept as instants, seconds since 1970-01-01 00:00 UTC, and shown
// in the local time zone.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace kestova {

// The instant a guide time names, or nothing for a text that is no such time
// (a wrong field, a month 13, a 31 April, an offset beyond 14 hours). Takes
// 8, 10, 12 or 14 digits, then optionally an offset "+HHMM", "-HHMM",
// "+HH:MM", "+HH", or "Z", "UTC", "GMT", with or without a space before it.
std::optional<qint64> parseXmltvTime(QStringView text);

// The instant as a date and time in zone.
QDateTime guideDateTime(qint64 instant, const QTimeZone &zone);

// "20:05": the instant's clock time in zone.
QString guideClockText(qint64 instant, const QTimeZone &zone);

// The instant at which day begins in zone (midnight, or the first moment of
// the day where a clock change skips midnight).
qint64 startOfDay(QDate day, const QTimeZone &zone);

// The span of instants a guide keeps: [from, to).
struct GuideWindow
{
    qint64 from = 0;
    qint64 to = 0;

    // From the start of the day daysBefore days before now's day to the end
    // of the day daysAfter days after it, days as zone counts them. The
    // default keeps yesterday, today and the three days after it.
    static GuideWindow around(const QDateTime &now, const QTimeZone &zone, int daysBefore = 1, int daysAfter = 3);

    // A programme from start to stop shows some of it.
    bool overlaps(qint64 start, qint64 stop) const { return stop > from && start < to; }
};

} // namespace kestova
