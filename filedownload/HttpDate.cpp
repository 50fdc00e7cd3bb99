/*
 * Turns the date text of an HTTP header into a count of days, and such a count back into a date
 * and time. parseHttpDate tries three anchored patterns in turn, checks the day and month names,
 * and lets makeUtc refuse impossible dates; fileDateFromHeader then moves the UTC moment to local
 * time and hands it to toOleDate. Only the compiled patterns and name tables are kept between
 * calls, and a bad header ends as 0, not as an error.
 */
#include "filedownload/HttpDate.h"

#include <array>
#include <cmath>
#include <QRegularExpression>
#include <QTimeZone>

namespace korvabel {

namespace {

const QDate kOleEpoch(1899, 12, 30);

int monthNumber(const QString& name) {
    static const std::array<const char*, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// The short form compares the first three letters of each name, so "Sun" passes and "Sunday" does
// not. The name is not checked against the date's real weekday.
bool isDayName(const QString& name, bool longForm) {
    static const std::array<const char*, 7> longNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                         "Friday", "Saturday", "Sunday"};
    for (const char* day : longNames) {
        const QString full = QLatin1String(day);
        if (name.compare(longForm ? full : full.left(3), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Qt's validity checks refuse 30 February, hour 24 or second 60, so a leap second gives nothing.
std::optional<QDateTime> makeUtc(int year, int month, int day, int hour, int minute, int second) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

// The digits are first placed in the current century: in 2025, 94 becomes 2094, which is past 2075
// and so turns into 1994, while 30 stays 2030 and 75 stays 2075.
int fullYear(int twoDigits) {
    const int thisYear = QDate::currentDate().year();
    int year = thisYear / 100 * 100 + twoDigits;
    if (year > thisYear + 50)
        year -= 100;
    return year;
}

} // namespace

std::optional<QDateTime> parseHttpDate(const QString& text) {
    static const QRegularExpression fixdate(QStringLiteral(
        R"(^\s*([A-Za-z]{3}), (\d{2}) ([A-Za-z]{3}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT\s*$)"));
    static const QRegularExpression longForm(
        QStringLiteral(R"(^\s*([A-Za-z]+), (\d{2})-([A-Za-z]{3})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) GMT\s*$)"));
    static const QRegularExpression asctime(
        QStringLiteral(R"(^\s*([A-Za-z]{3}) ([A-Za-z]{3}) ( \d|\d{2}) (\d{2}):(\d{2}):(\d{2}) (\d{4})\s*$)"));

    auto number = [](const QRegularExpressionMatch& m, int i) {
        return m.captured(i).trimmed().toInt();
    };

    if (auto m = fixdate.match(text); m.hasMatch()) {
        const int month = monthNumber(m.captured(3));
        if (!isDayName(m.captured(1), false) || month == 0)
            return std::nullopt;
        return makeUtc(number(m, 4), month, number(m, 2), number(m, 5), number(m, 6), number(m, 7));
    }
    if (auto m = longForm.match(text); m.hasMatch()) {
        const int month = monthNumber(m.captured(3));
        if (!isDayName(m.captured(1), true) || month == 0)
            return std::nullopt;
        return makeUtc(fullYear(number(m, 4)), month, number(m, 2), number(m, 5), number(m, 6), number(m, 7));
    }
    if (auto m = asctime.match(text); m.hasMatch()) {
        const int month = monthNumber(m.captured(2));
        if (!isDayName(m.captured(1), false) || month == 0)
            return std::nullopt;
        return makeUtc(number(m, 7), month, number(m, 3), number(m, 4), number(m, 5), number(m, 6));
    }
    return std::nullopt;
}

double toOleDate(const QDateTime& local) {
    const double days = static_cast<double>(kOleEpoch.daysTo(local.date()));
    // The integer division drops the milliseconds. 6 November 1994 08:49:37 is day 34644 and
    // second 31777, about 34644.36779.
    const double seconds = local.time().msecsSinceStartOfDay() / 1000;
    return days + seconds / 86400.0;
}

QDateTime fromOleDate(double oleDate) {
    const double days = std::floor(oleDate);
    // A fraction of a day is rarely exact in binary, so it is rounded to the nearest second;
    // cutting it off could give back one second less.
    const qint64 seconds = std::llround((oleDate - days) * 86400.0);
    return QDateTime(kOleEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0)).addSecs(seconds);
}

double fileDateFromHeader(const QString& header) {
    if (header.trimmed().isEmpty())
        return 0;
    const auto moment = parseHttpDate(header);
    return moment ? toOleDate(moment->toLocalTime()) : 0;
}

} // namespace korvabel
