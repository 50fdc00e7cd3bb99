#pragma once
// The date picker's name tables in its six languages (0 English, 1 Dutch, 2 French, 3 German,
// 4 Italian, 5 Spanish): month names, full day names and day initials (weekdays counted 0 Monday ..
// 6 Sunday), the word in front of the today line, and the order of the weekdays in the grid's
// columns for each first week day (1 Sunday .. 7 Saturday). Some names keep a trailing blank: the
// month display compares equal to its list entry by them.

#include <QString>

namespace datepicker {

constexpr int kLanguages = 6;

QString monthNameOf(int language, int month0); // month0 0..11; empty outside the tables
QString dayNameOf(int language, int weekday0); // weekday0 0 Monday .. 6 Sunday
QString dayInitialOf(int language, int weekday0);
QString todayWordOf(int language); // "Today: " ...
// The weekday (0 Monday .. 6 Sunday) shown in grid column 0..6 when the week starts on firstWeekDay.
int dayOrder(int column, int firstWeekDay);

} // namespace datepicker
