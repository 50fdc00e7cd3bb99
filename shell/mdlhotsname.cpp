#include "shell/mdlhotsname.h"

#include "platform/forms/MessageBox.h"
#include "platform/sys/HostAddress.h"

#include <optional>

namespace {

struct HostLookup {
    QString name;
    QString address;
};

const HostLookup& lookup() {
    static std::optional<HostLookup> result;
    if (result)
        return *result;
    result.emplace();
    try {
        result->name = sys::hostName();
    } catch (const sys::HostLookupError& e) {
        forms::msgBox(HostNameErrorMessage(e.code()));
        return *result;
    }
    try {
        result->address = sys::firstIPv4Address(result->name);
    } catch (const sys::HostLookupError&) {
        forms::msgBox(HostNotResolvedMessage());
    }
    return *result;
}

} // namespace

QString HostName() {
    return lookup().name;
}

QString HostIpAddress() {
    return lookup().address;
}

int HiByte(qint16 w) {
    return (w / 256) & 255;
}

int LoByte(quint16 w) {
    return w & 255;
}

QString HostNameErrorMessage(int errorNumber) {
    // A number that is not negative is written with a leading blank.
    const QString number =
        errorNumber >= 0 ? QLatin1Char(' ') + QString::number(errorNumber) : QString::number(errorNumber);
    return QStringLiteral("Windows Sockets error ") + number +
           QStringLiteral(" has occurred. Unable to successfully get Host Name.");
}

QString HostNotResolvedMessage() {
    return QStringLiteral("Windows Sockets are not responding. ") +
           QStringLiteral("Unable to successfully get Host Name.");
}
