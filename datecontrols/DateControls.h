#pragma once
// The date controls as hosts find them: the classes Tarvolin_Senet_Takip.McCalendar and
// Tarvolin_Senet_Takip.DMdatepicker, created by class id through a host::ControlLibrary.

#include "platform/host/ControlLibrary.h"

namespace datecontrols {

QList<host::ControlLibrary::Class> controlClasses();

} // namespace datecontrols
