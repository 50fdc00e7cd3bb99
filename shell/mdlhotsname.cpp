/*
 * Asks the resolver for the computer's name and then for that name's IPv4 address, and keeps both
 * in one cached result that name() and address() share.
 */
#include "shell/mdlhotsname.h"

#include "platform/forms/MessageBox.h"
#include "platform/sys/HostAddress.h"

const HostLookup::Result& HostLookup::result() {
    if (result_)
        return *result_;
    // Stored before the resolver is asked, so a failed lookup counts as done too: later calls
    // return its empty fields without a second message.
    result_.emplace();
    try {
        result_->name = resolver_.hostName();
    } catch (const sys::HostLookupError& e) {
        forms::msgBox(HostNameErrorMessage(e.code()));
        // The address is looked up by name, so without a name the second step is skipped.
        return *result_;
    }
    try {
        result_->address = resolver_.firstIPv4Address(result_->name);
    } catch (const sys::HostLookupError&) {
        forms::msgBox(HostNotResolvedMessage());
    }
    return *result_;
}

QString HostLookup::name() {
    return result().name;
}

QString HostLookup::address() {
    return result().address;
}

namespace {

// The lookup of this computer, once per start.
HostLookup& thisHost() {
    static HostLookup lookup(HostResolver{sys::hostName, sys::firstIPv4Address});
    return lookup;
}

} // namespace

QString HostName() {
    return thisHost().name();
}

QString HostIpAddress() {
    return thisHost().address();
}

int HiByte(qint16 w) {
    // Division truncates toward zero where a shift would not: -1 gives 0, while -256 gives -1,
    // which the mask turns into 255.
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
