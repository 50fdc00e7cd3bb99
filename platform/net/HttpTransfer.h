#pragma once
// HTTP transfer over Qt Network: one request at a time, started without waiting, its reply headers
// looked up by name and its body handed out in pieces as it arrives.
//
// A request goes through two notifications of stateChanged():
//   ResponseReceived (12)  the final reply's headers are in and its status is a success (2xx); the
//                          body can now be read with readPiece(); bodyReadable() tells when more of it
//                          has arrived or when it has ended.
//   RequestFailed (11)     the request failed before a successful reply arrived: no connection, a time
//                          out, a refused redirect, an authentication that did not succeed, or an HTTP
//                          error status (4xx, 5xx, or any other status outside 2xx).
// A failure in the middle of a body (connection reset, time out, a chunked body cut short) is not a
// second notification: the body ends (bodyEnded()) with failed() set, after every byte that arrived
// before the failure has been handed out. A cancelled request notifies nothing.
//
// Safe forms: only http and https addresses are accepted; a user name and password are offered only
// to the address's own host over https (never over plain http, never to a host a redirect leads to);
// redirects are followed only to a scheme at least as safe; the body comes exactly as the server
// sends it (the request asks for the identity encoding, so nothing is decompressed on the way and
// lengths and byte ranges mean bytes of the file).

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <stdexcept>

class QNetworkAccessManager;
class QAuthenticator;

namespace net {

// A request that cannot be started; the message names the reason.
class TransferError : public std::runtime_error {
public:
    enum Kind {
        InvalidAddress,       // the address cannot be read
        UnsupportedScheme,    // not http or https
        CredentialsNeedHttps, // a user name is set and the address is plain http
        StillExecuting,       // a request is still running
        UnsupportedVerb,      // a verb other than HEAD or GET
    };
    TransferError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

class HttpTransfer : public QObject {
    Q_OBJECT
public:
    enum State : int { RequestFailed = 11, ResponseReceived = 12 };
    static constexpr int kDefaultPort = 80;
    static constexpr int kDefaultTimeoutSeconds = 60;

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Settings, read when a request starts.
    QString url() const { return url_; }
    // Stores the address and takes its port (or its scheme's default port) as the remote port.
    void setUrl(const QString& url);
    // Stores the address alone (as a stored control is loaded).
    void setUrlOnly(const QString& url) { url_ = url; }
    // The port used when the address names none. For an https address the default 80 means 443.
    int remotePort() const { return remotePort_; }
    void setRemotePort(int port) { remotePort_ = port; }
    // Seconds without any data moving after which a request fails; 0 waits for ever.
    int requestTimeout() const { return requestTimeout_; }
    void setRequestTimeout(int seconds) { requestTimeout_ = seconds; }
    QString userName() const { return userName_; }
    void setUserName(const QString& name) { userName_ = name; }
    QString password() const { return password_; }
    void setPassword(const QString& password) { password_ = password; }

    // Starts a request and returns at once. `extraHeaders` holds further request header lines, each
    // "Name: value" ended by CR LF (a resume passes "Range: bytes=N-\r\n"). Throws TransferError when
    // the request cannot be started; nothing is notified then.
    void execute(const QString& url, const QByteArray& verb, const QByteArray& extraHeaders = {});
    // Aborts the running request and drops its reply; nothing more is notified for it.
    void cancel();
    // True from execute() until the reply has completely arrived or failed (or was cancelled).
    bool stillExecuting() const;

    // The reply of the last request.
    int statusCode() const { return status_; }
    // The text of one reply header, matched without regard to case; empty when the reply has none.
    QString header(const QByteArray& name) const;
    // The next maxBytes of the body, or fewer only where the body ends (or fails); empty while fewer
    // have arrived (bodyReadable() tells when to ask again) and when the body is exhausted
    // (bodyEnded()).
    QByteArray readPiece(qint64 maxBytes);
    // Every byte of the body has been handed out: the reply is complete, or it failed.
    bool bodyEnded() const;
    // The whole body arrived without a failure and has been handed out.
    bool bodyComplete() const { return bodyEnded() && reply_ && !failed_; }
    // The request failed (see above); errorText() says why.
    bool failed() const { return failed_; }
    QString errorText() const { return errorText_; }

    // The address a request would go to, with the port rule applied; throws TransferError.
    QUrl requestUrl(const QString& url) const;

signals:
    void stateChanged(int state);
    void bodyReadable();

private:
    void onReadyRead();
    void onFinished();
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    bool checkReplyStatus(); // reports ResponseReceived or RequestFailed once; false when failed
    void fail(const QString& why);
    void dropReply();

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QString url_;
    int remotePort_ = kDefaultPort;
    int requestTimeout_ = kDefaultTimeoutSeconds;
    QString userName_;
    QString password_;

    QUrl target_;           // address of the running request
    bool reported_ = false; // ResponseReceived or RequestFailed was sent
    bool finished_ = false;
    bool failed_ = false;
    bool authOffered_ = false;
    int status_ = 0;
    QString errorText_;
};

} // namespace net
