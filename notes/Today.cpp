/*
 * Gives the system date unless a scope has set a valid one; nested scopes must end in reverse
 * order.
 */
#include "notes/Today.h"

namespace notes {
namespace {

QDate& todayOverride() {
    static QDate day;
    return day;
}

} // namespace

QDate Today() {
    return todayOverride().isValid() ? todayOverride() : QDate::currentDate();
}

ScopedToday::ScopedToday(QDate day) : previous_(todayOverride()) {
    todayOverride() = day;
}

ScopedToday::~ScopedToday() {
    todayOverride() = previous_;
}

} // namespace notes
