#pragma once
// A TLS front for the scripted HTTP server, for the https tests: it accepts on 127.0.0.1, makes the
// TLS handshake with a test certificate and relays bytes both ways to the plain server until either
// side closes. The server's close becomes a TLS close towards the client (close_notify, then the
// TCP close), or, for a front that ends bare, a TCP close without close_notify.
//
// The test certificates are self-signed, valid from 2000 to 2199 and good for nothing but these
// tests: "localhost" names localhost and 127.0.0.1, "wrong name" names only wrong.example.

#include "tests/filedownload/LoopbackListener.h"

#include <atomic>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace testing_http {

class TlsFront {
public:
    enum class Certificate { Localhost, WrongName };
    enum class Ending { CloseNotify, Bare };
    explicit TlsFront(quint16 backendPort, Certificate certificate = Certificate::Localhost,
                      Ending ending = Ending::CloseNotify);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    quint16 port() const { return listener_.port(); }
    QString url(const QString& path = QStringLiteral("/file.bin"),
                const QString& host = QStringLiteral("127.0.0.1")) const;
    int handshakes() const { return handshakes_; } // connections that completed the TLS handshake

private:
    void relay(int fd);

    quint16 backendPort_;
    Certificate certificate_;
    Ending ending_;
    std::atomic<int> handshakes_{0};
    std::atomic<bool> stopping_{false};
    LoopbackListener listener_; // last: its connections end before the members above
};

// While it lives, new TLS connections of this process also trust the test certificates.
class TrustTestCertificates {
public:
    TrustTestCertificates();
    ~TrustTestCertificates();

private:
    QSslConfiguration saved_;
};

} // namespace testing_http
