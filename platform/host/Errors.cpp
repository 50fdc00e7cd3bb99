/*
 * Builds two ready-made host errors by fitting the member name into a fixed text; both functions
 * hand the HostError back by value, so throwing it is left to the caller.
 */
#include "platform/host/Errors.h"

namespace host {

HostError readOnlyPropertyError(const QString& property, bool userMode) {
    if (userMode)
        return HostError(HostError::CannotSetAtRunTime,
                         QStringLiteral("'%1' property cannot be set at run time").arg(property));
    return HostError(HostError::CannotSetAtDesignTime,
                     QStringLiteral("'%1' property cannot be set").arg(property));
}

HostError notSupportedError(const QString& member) {
    return HostError(HostError::NotSupported,
                     QStringLiteral("Object doesn't support this property or method: %1").arg(member));
}

} // namespace host
