#pragma once
// The keys that open the calendar of a date box, as they open the list of a combo box: F4, and
// Alt+Down. The calendar then takes the keys (arrows, Page Up/Down, Enter to take a date, Escape
// to close it without one).

class QDateTimeEdit;

namespace forms {

// Gives `box` (a date box with its calendar pop-up) the keys F4 and Alt+Down; the rule lives as long
// as the box. A read-only box, or one without the pop-up, opens nothing.
void openCalendarWithKeys(QDateTimeEdit* box);

} // namespace forms
