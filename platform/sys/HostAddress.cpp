/*
 * Finds the IPv4 address that best stands for a name on the network, and reads the machine's own
 * name. An address from the resolver outside the loopback range wins, then one from the interface
 * list, and a loopback from the resolver is the last resort. The resolver's list is freed before
 * the interfaces are asked, so no C allocation is held across a throw.
 */
#include "platform/sys/HostAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sys {
namespace {

QString dotted(const in_addr& address) {
    // In network order the bytes already lie in memory as they are written, so no byte swap is
    // needed on any processor.
    const auto* b = reinterpret_cast<const unsigned char*>(&address.s_addr); // network order
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

bool isLoopback(const in_addr& address) {
    return (ntohl(address.s_addr) >> 24) == 127;
}

// The first IPv4 address of an interface that is up and not a loopback, empty when there is none.
QString firstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    QString found;
    for (const ifaddrs* i = list; i && found.isEmpty(); i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (!isLoopback(in->sin_addr))
            found = dotted(in->sin_addr);
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace

QString hostName() {
    char buffer[256] = {};
    // The last byte is held back and stays zero, so a cut-off name is still terminated.
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        const int code = errno;
        throw HostLookupError(HostLookupError::Kind::NameUnavailable, code,
                              QStringLiteral("The host name cannot be read: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(code))));
    }
    return QString::fromLocal8Bit(buffer);
}

QString firstIPv4Address(const QString& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo() from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const QByteArray host = name.trimmed().toLocal8Bit();
    const int rc = host.isEmpty() ? EAI_NONAME : ::getaddrinfo(host.constData(), nullptr, &hints, &result);
    if (rc != 0 || !result) {
        if (result)
            ::freeaddrinfo(result);
        throw HostLookupError(HostLookupError::Kind::NotResolved, rc,
                              QStringLiteral("The host name '%1' does not resolve: %2")
                                  .arg(name, QString::fromLocal8Bit(::gai_strerror(rc))));
    }
    QString first;
    QString firstNonLoopback;
    for (const addrinfo* a = result; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        const auto& in = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        if (first.isEmpty())
            first = dotted(in);
        if (!isLoopback(in)) {
            firstNonLoopback = dotted(in);
            break;
        }
    }
    ::freeaddrinfo(result);
    if (!firstNonLoopback.isEmpty())
        return firstNonLoopback;
    const QString fromInterface = firstInterfaceAddress();
    if (!fromInterface.isEmpty())
        return fromInterface;
    if (first.isEmpty())
        throw HostLookupError(HostLookupError::Kind::NotResolved, EAI_NONAME,
                              QStringLiteral("The host name '%1' has no IPv4 address").arg(name));
    return first;
}

} // namespace sys
