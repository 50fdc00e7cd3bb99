#include "tests/filedownload/TlsFront.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <QSslKey>
#include <QSslSocket>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_http {

namespace {

// Test-only key and certificates (see the header); never used outside the tests.
const char kTestKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgIoId9JzyTFmer4Lk
y2d8U3MgiPYDiIIA3Zt0IsDSi5OhRANCAAT92752OkcylJyPq4nlWxONHDeWIEn+
fV915493BgZkoOitxm+/aABLz5yfaO8J0Zxhtl6XydhHLIykVgNzwpzW
-----END PRIVATE KEY-----
)";

const char kLocalhostCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBXDCCAQGgAwIBAgIUY4qJNx/OpM3Yms9Wl54RNpmV9JEwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTAwMDEwMTAwMDAwMFoYDzIxOTkxMjMx
MDAwMDAwWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAT92752OkcylJyPq4nlWxONHDeWIEn+fV915493BgZkoOitxm+/aABL
z5yfaO8J0Zxhtl6XydhHLIykVgNzwpzWoy8wLTAaBgNVHREEEzARgglsb2NhbGhv
c3SHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEAuDlN
sd1Ub+SH70zMd8GM42+X+yKH/YfFWTUqjAtXB0kCIQCTya5MRt76lZHRQpd/Rlqr
w4CiFvA8GwkncnUc60BiCQ==
-----END CERTIFICATE-----
)";

const char kWrongNameCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBYTCCAQegAwIBAgIUCc8QlPcQlm98qKzXbht+9NRFQ8YwCgYIKoZIzj0EAwIw
GDEWMBQGA1UEAwwNd3JvbmcuZXhhbXBsZTAgFw0wMDAxMDEwMDAwMDBaGA8yMTk5
MTIzMTAwMDAwMFowGDEWMBQGA1UEAwwNd3JvbmcuZXhhbXBsZTBZMBMGByqGSM49
AgEGCCqGSM49AwEHA0IABP3bvnY6RzKUnI+rieVbE40cN5YgSf59X3Xnj3cGBmSg
6K3Gb79oAEvPnJ9o7wnRnGG2XpfJ2EcsjKRWA3PCnNajLTArMBgGA1UdEQQRMA+C
DXdyb25nLmV4YW1wbGUwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBF
AiEAlNI93e6IAoRRGtjyhnU/zsTcNzwY1KOtCpTPwS6srUcCIHlk3fz491PjG/W1
Of2PBhBYXy0EB3ViiFHKAVnmcHgO
-----END CERTIFICATE-----
)";

QSslCertificate certificateOf(TlsFront::Certificate which) {
    return QSslCertificate(which == TlsFront::Certificate::Localhost ? kLocalhostCertificate
                                                                     : kWrongNameCertificate);
}

void sendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= n;
    }
}

} // namespace

TlsFront::TlsFront(quint16 backendPort, Certificate certificate, Ending ending)
    : backendPort_(backendPort), certificate_(certificate), ending_(ending),
      listener_([this](int fd) { relay(fd); }) {}

TlsFront::~TlsFront() {
    stopping_ = true; // open relays end; the listener then waits for them
}

QString TlsFront::url(const QString& path, const QString& host) const {
    return QStringLiteral("https://%1:%2%3").arg(host).arg(listener_.port()).arg(path);
}

void TlsFront::relay(int fd) {
    QSslSocket tls;
    if (!tls.setSocketDescriptor(fd)) {
        ::close(fd);
        return;
    }
    tls.setLocalCertificate(certificateOf(certificate_));
    tls.setPrivateKey(QSslKey(QByteArray(kTestKey), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.startServerEncryption();
    if (!tls.waitForEncrypted(10000)) {
        tls.abort();
        return;
    }
    ++handshakes_;
    const int back = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(backendPort_);
    if (back < 0 || ::connect(back, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (back >= 0)
            ::close(back);
        tls.abort();
        return;
    }
    // Every byte written so far reaches the connection.
    auto flush = [&tls] {
        while ((tls.bytesToWrite() > 0 || tls.encryptedBytesToWrite() > 0) && tls.waitForBytesWritten(2000)) {
        }
    };
    char buffer[16384];
    while (!stopping_) {
        // The client's bytes to the server.
        if (tls.bytesAvailable() > 0 || tls.waitForReadyRead(5)) {
            const QByteArray bytes = tls.readAll();
            sendAll(back, bytes.constData(), bytes.size());
        }
        if (tls.state() != QAbstractSocket::ConnectedState && tls.bytesAvailable() == 0)
            break; // the client went away
        // The server's bytes to the client; its close closes the TLS connection.
        pollfd p{back, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            continue;
        const ssize_t n = ::recv(back, buffer, sizeof buffer, 0);
        if (n > 0) {
            tls.write(buffer, n);
            flush();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (ending_ == Ending::CloseNotify) {
            tls.disconnectFromHost();
        } else {
            flush();
            ::shutdown(static_cast<int>(tls.socketDescriptor()),
                       SHUT_WR); // a FIN, with no TLS alert before it
        }
        if (tls.state() != QAbstractSocket::UnconnectedState)
            tls.waitForDisconnected(2000);
        break;
    }
    ::close(back);
    tls.abort();
}

TrustTestCertificates::TrustTestCertificates() : saved_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = saved_;
    trusting.addCaCertificate(certificateOf(TlsFront::Certificate::Localhost));
    trusting.addCaCertificate(certificateOf(TlsFront::Certificate::WrongName));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustTestCertificates::~TrustTestCertificates() {
    QSslConfiguration::setDefaultConfiguration(saved_);
}

} // namespace testing_http
