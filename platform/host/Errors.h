#pragma once
// Run-time errors of the component host, numbered as the forms runtime numbers them, so that a
// host sees the same number and text for the same fault.

#include <QString>
#include <stdexcept>

namespace host {

class HostError : public std::runtime_error {
public:
    enum Number {
        TypeMismatch = 13,
        FileNotFound = 53,
        ObjectNotSet = 91,
        NoSuchArrayElement = 340,    // "Control array element 'n' doesn't exist"
        CannotSetAtRunTime = 382,    // "'Item' property cannot be set at run time"
        CannotSetAtDesignTime = 387, // "'Item' property cannot be set"
        NotSupported = 438,          // "Object doesn't support this property or method"
        InvalidPicture = 481,
    };

    HostError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The error for assigning a property that may not be set: 387 in a form designer, 382 at run time.
HostError readOnlyPropertyError(const QString& property, bool userMode);

// The error for a property or method that a control does not offer (438).
HostError notSupportedError(const QString& member);

} // namespace host
