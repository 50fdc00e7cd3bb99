#pragma once
// The computer's own host name and IPv4 address for the main window's status bar.
//
// The lookup runs once per start, at the first call of either routine; both routines then give what
// it found. A failure is reported in one message box (OK, no icon, the program's title) and gives the
// empty text; the box appears at most once per start.

#include <functional>
#include <optional>
#include <QString>

// What the lookup asks of the system; both throw sys::HostLookupError (see HostAddress.h).
struct HostResolver {
    std::function<QString()> hostName;
    std::function<QString(const QString& name)> firstIPv4Address;
};

// One lookup of the host name and address through a resolver, run at the first call of either
// routine and reported at most once.
class HostLookup {
public:
    explicit HostLookup(HostResolver resolver) : resolver_(std::move(resolver)) {}
    QString name();
    QString address();

private:
    struct Result {
        QString name;
        QString address;
    };
    const Result& result();
    HostResolver resolver_;
    std::optional<Result> result_;
};

// The host name, or the empty text when it cannot be read.
QString HostName();
// The first IPv4 address of the host in dotted form, or the empty text when the host name cannot be
// read or does not resolve.
QString HostIpAddress();

// (w divided by 256, truncated toward zero) AND 255, and w AND 255.
int HiByte(qint16 w);
int LoByte(quint16 w);

// The messages of the lookup.
QString HostNameErrorMessage(int errorNumber);
QString HostNotResolvedMessage();
