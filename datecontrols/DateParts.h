#pragma once
// Calendar arithmetic shared by the month calendar and the date picker: dates as year, month and
// day parts in the proleptic Gregorian calendar for any year, built the way the forms runtime's
// date serial builds them (a month outside 1..12 rolls into the neighbouring years, a day outside
// the month into the neighbouring months), weekdays counted 1 Sunday .. 7 Saturday, and the
// injectable clock that gives the controls their today.

#include <functional>
#include <QDate>

namespace datecontrols {

// What the controls take as today; an empty clock is the system's date.
using Clock = std::function<QDate()>;
QDate today(const Clock& clock);

struct DateParts {
    long long year = 0;
    int month = 1;
    int day = 1;
    bool operator==(const DateParts&) const = default;
};

bool isLeapYear(long long year);
// Days of a month of a year; the month is taken after rolling it into 1..12.
int daysInMonth(long long year, long long month);
// The date serial: year, month and day rolled over into a real date.
DateParts dateSerial(long long year, long long month, long long day);
// Weekday of a real date (after dateSerial), 1 Sunday .. 7 Saturday.
int weekdayOf(long long year, long long month, long long day);
// The QDate of the parts (invalid for years QDate cannot hold, and for year 0).
QDate toQDate(const DateParts& parts);

} // namespace datecontrols
