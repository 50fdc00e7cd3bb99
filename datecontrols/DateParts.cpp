/*
 * Converts between year, month and day parts and a running day count, so that rolled-over dates
 * and weekdays come from plain integer arithmetic. dateSerial first folds the month into its year,
 * then adds the days to the count, and weekdayOf builds on its result. Nothing here keeps state.
 */
#include "datecontrols/DateParts.h"

namespace datecontrols {

namespace {
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    // C++ division cuts towards zero, so -1 / 12 gives 0; with differing signs and a remainder
    // left, the step down makes it -1.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1 January 1970 of a real date (the civil-from-days algorithm's inverse).
long long daysFromCivil(long long y, int m, int d) {
    // Years start in March here, which puts the leap day last; January and February count to the
    // year before.
    y -= m <= 2;
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateParts civilFromDays(long long z) {
    z += 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {y + (m <= 2), m, d};
}
} // namespace

QDate today(const Clock& clock) {
    return clock ? clock() : QDate::currentDate();
}

bool isLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(long long year, long long month) {
    const long long index = year * 12 + (month - 1);
    const long long y = floorDiv(index, 12);
    const int m = static_cast<int>(index - y * 12) + 1;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

DateParts dateSerial(long long year, long long month, long long day) {
    const long long index = year * 12 + (month - 1);
    const long long y = floorDiv(index, 12);
    const int m = static_cast<int>(index - y * 12) + 1;
    // dateSerial(2023, 14, 0) becomes February 2024 above, and day 0 steps back to 31 January
    // 2024.
    return civilFromDays(daysFromCivil(y, m, 1) + (day - 1));
}

int weekdayOf(long long year, long long month, long long day) {
    const DateParts p = dateSerial(year, month, day);
    const long long days = daysFromCivil(p.year, p.month, p.day); // 1 January 1970 was a Thursday (5)
    // The second modulo keeps days before 1970 in 0..6: day -5 gives -1, then 6, so 7, a Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

QDate toQDate(const DateParts& parts) {
    if (parts.year == 0 || parts.year < -9999 || parts.year > 9999)
        return {};
    return QDate(static_cast<int>(parts.year), parts.month, parts.day);
}

} // namespace datecontrols
