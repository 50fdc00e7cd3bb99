#pragma once
// The computer's own host name and IPv4 address, as the status bar shows them.

#include <QString>
#include <stdexcept>

namespace sys {

class HostLookupError : public std::runtime_error {
public:
    enum class Kind {
        NameUnavailable, // the host name could not be read; code() is the system's error number
        NotResolved,     // the host name does not resolve to an IPv4 address
    };
    HostLookupError(Kind kind, int code, const QString& detail)
        : std::runtime_error(detail.toStdString()), kind_(kind), code_(code) {}
    Kind kind() const { return kind_; }
    int code() const { return code_; }

private:
    Kind kind_;
    int code_;
};

// The host name of this computer. Throws HostLookupError (NameUnavailable).
QString hostName();

// The first IPv4 address that `name` resolves to, in dotted form ("192.168.1.20"). Loopback
// addresses (127.x.x.x), which the hosts file of most Linux systems gives for the machine's own name,
// are passed over in favour of the first address of a network interface that is up; a loopback
// address is returned only when the computer has no other. Throws HostLookupError (NotResolved).
QString firstIPv4Address(const QString& name);

} // namespace sys
