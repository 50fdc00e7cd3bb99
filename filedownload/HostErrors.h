#pragma once
// Errors the download control raises to its host, numbered as the forms runtime numbers them.
//
// The shape follows the component host's own error type (number and description), so that a host
// catching either sees the same thing; only the numbers the control needs are listed here.

#include <QString>
#include <stdexcept>

namespace korvabel {

// Numbers of the forms runtime's errors that the control uses; DownloadBroken carries the ones that
// stop a download.
enum ErrorNumber : int {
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

class HostError : public std::runtime_error {
public:
    HostError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The error for assigning a property that may not be set: 387 in a form designer, 382 at run time.
inline HostError readOnlyPropertyError(const QString& property, bool userMode) {
    if (userMode)
        return HostError(CannotSetAtRunTime,
                         QStringLiteral("'%1' property cannot be set at run time").arg(property));
    return HostError(CannotSetAtDesignTime, QStringLiteral("'%1' property cannot be set").arg(property));
}

inline HostError invalidPropertyValue(const QString& property) {
    return HostError(InvalidPropertyValue, QStringLiteral("Invalid property value: %1").arg(property));
}

inline HostError overflowError() {
    return HostError(Overflow, QStringLiteral("Overflow"));
}

} // namespace korvabel
