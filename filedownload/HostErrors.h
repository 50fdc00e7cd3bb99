#pragma once
// Errors the download control raises to its host, numbered as the forms runtime numbers them.
//
// The control raises the component host's own error type (number and description); these are the
// numbers it needs beyond the host's.

#include "platform/host/Errors.h"

#include <QString>

namespace korvabel {

// Numbers of the forms runtime's errors that the control uses; DownloadBroken carries the ones that
// stop a download.
enum ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    DivisionByZero = 11,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    DiskFull = 61,
    TooManyFiles = 67,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
    InvalidPropertyValue = 380,
    CannotSetAtRunTime = 382,
    CannotSetAtDesignTime = 387,
};

// The component host's error type; the control raises it with the numbers above.
using host::HostError;
using host::readOnlyPropertyError;

inline HostError invalidPropertyValue(const QString& property) {
    return HostError(InvalidPropertyValue, QStringLiteral("Invalid property value: %1").arg(property));
}

inline HostError overflowError() {
    return HostError(Overflow, QStringLiteral("Overflow"));
}

} // namespace korvabel
