#pragma once
// The date boxes of the forms, one behaviour for all: a date shown as day, month and year
// ("dd.MM.yyyy") with its calendar pop-up, and these keys.
//
// - A date is typed whole: entering the box by the keyboard, the digits typed fill the day, then the
//   month, then the year (the box moves on once a part has its digits, or when a separator is typed
//   after a part's digits): "01022027", "01.02.2027" and "1.2.2027" all give 01.02.2027. A day the
//   month does not have waits for the month and the year typed after it; the box shows, meanwhile,
//   the nearest date it can. After a click into the box, or the arrows, the digits fill the part
//   where the cursor is, and those after it.
// - Tab and Shift+Tab leave the box for the next or the previous control in the tab order, from
//   whatever part of it.
// - F4 and Alt+Down open the calendar, as they open the list of a combo box. The calendar then takes
//   the keys (arrows, Page Up/Down, Enter to take a date, Escape to close it without one).

class QDateTimeEdit;

namespace forms {

// Makes `box` a date box: its display format, its calendar pop-up and the keys above. The keys live
// as long as the box. A read-only box opens no calendar and takes no digits.
void makeDateBox(QDateTimeEdit* box);

} // namespace forms
