/*
 * Lists the month calendar and the date picker, in that order, as classes a control library can
 * create.
 */
#include "datecontrols/DateControls.h"

#include "datecontrols/calendar/McCalendar.h"
#include "datecontrols/datepicker/DMdatepicker.h"

namespace datecontrols {

QList<host::ControlLibrary::Class> controlClasses() {
    return {host::ControlLibrary::classOf<McCalendar>(), host::ControlLibrary::classOf<DMdatepicker>()};
}

} // namespace datecontrols
