#pragma once
// HTTP transfer: one request at a time, started without waiting, its reply headers looked up by name
// and its body handed out in pieces as it arrives.
//
// A request goes through two notifications of stateChanged():
//   ResponseReceived (12)  the final reply's headers are in and its status is a success (2xx); the
//                          body can now be read with readPiece(); bodyReadable() tells when more of it
//                          has arrived or when it has ended.
//   RequestFailed (11)     the request failed before a successful reply arrived: no connection, a time
//                          out, a refused redirect, an authentication that did not succeed, or an HTTP
//                          error status (4xx, 5xx, or any other status outside 2xx). After an
//                          error status, statusCode() and header() still give that reply's head (a
//                          416 tells the reader the file's size), until the next request.
// A failure in the middle of a body (connection reset, time out, a chunked body cut short) is not a
// second notification: the body ends (bodyEnded()) with failed() set, after every byte that arrived
// before the failure has been handed out. A cancelled request notifies nothing. Every notification
// comes from the event loop, never from inside execute(), cancel() or readPiece().
//
// The protocol is HTTP/1.1 of our own over Qt's TCP and TLS sockets (HttpResponseParser reads the
// replies), one request per connection ("Connection: close"). A body ends only where its framing says:
// after Content-Length bytes, at the zero-size chunk of a chunked body, or at the orderly close of
// the connection (the server's FIN) when the reply gives neither; a connection that closes before
// that end fails the body, and a reset of the connection (RST) is never an end. Over TLS the orderly
// close is the server's close_notify: a connection that closes without it (which anyone on the way
// can do) ends no body. (A body framed by an orderly close still cannot tell a cut from its end: the
// reader holds it against the size it knows of the file.) A reply whose framing cannot be trusted (a
// length that is no number, lengths that disagree, a transfer coding other than chunked) is reported
// with its headers and then fails its body at once. The reader's own calls may find the body ended:
// readPiece() and bodyEnded() then say so directly.
//
// Content codings: the request asks for the identity encoding, so that lengths and byte ranges mean
// bytes of the file. A server that sends a whole reply in gzip or deflate anyway has it unpacked
// (ContentDecoder): the pieces handed out are the file's bytes, the body is complete only when the
// packed stream ended whole, and the reply's length counts the packed bytes, not these
// (contentCoded()). Any other coding, and a partial reply (206) in any coding (its range counts
// packed bytes: no range of the file), is reported with its headers and then fails its body at once.
//
// Safe forms: only http and https addresses are accepted; https verifies the server's certificate
// against the system's authorities and the address's host name; a user name and password (from the
// settings, or else from the address) are offered only over https, only to the address's own host and
// port, and only as Basic credentials (UTF-8) in answer to a 401 that asks for them; redirects (301, 302,
// 303, 307, 308; at most kMaxRedirects) are followed only to http or https and never from https to
// plain http. The request time limit counts the time in which no data moves: connecting, waiting for the
// reply, or a body that stalls.

#include "platform/net/HttpResponseParser.h"

#include <memory>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <stdexcept>

class QTcpSocket;
class QTimer;

namespace net {

class ContentDecoder;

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
    static constexpr int kMaxRedirects = 20;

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
    // "Name: value" ended by CR LF (a resume passes "Range: bytes=N-\r\n"); they go with every
    // redirect. Lines that are no header, and the headers the transfer sets itself (Host, Connection,
    // Accept-Encoding, Authorization, Content-Length, Transfer-Encoding, TE, Upgrade), are left out.
    // Throws TransferError when the request cannot be started; nothing is notified then.
    void execute(const QString& url, const QByteArray& verb, const QByteArray& extraHeaders = {});
    // Aborts the running request and drops its reply; nothing more is notified for it.
    void cancel();
    // True from execute() until the reply has completely arrived or failed (or was cancelled).
    bool stillExecuting() const;

    // The reply of the last request.
    int statusCode() const { return status_; }
    // The text of one reply header, matched without regard to case; empty when the reply has none.
    QString header(const QByteArray& name) const;
    // The reply's length, as its body was framed by (also for a reply to HEAD, which has no body).
    ContentLength contentLength() const { return ContentLength::of(parser_.headers()); }
    // The reply names a content coding other than identity: its length and any range it states count
    // the coded bytes, not the file's (the body handed out is unpacked, or fails; see above).
    bool contentCoded() const;
    // The next maxBytes of the body, or fewer only where the body ends (or fails); empty while fewer
    // have arrived (bodyReadable() tells when to ask again) and when the body is exhausted
    // (bodyEnded()).
    QByteArray readPiece(qint64 maxBytes);
    // Every byte of the body has been handed out: the reply is complete, or it failed.
    bool bodyEnded() const;
    // The whole body arrived without a failure and has been handed out.
    bool bodyComplete() const { return bodyEnded() && active_ && !failed_; }
    // The request failed (see above); errorText() says why.
    bool failed() const { return failed_; }
    QString errorText() const { return errorText_; }

    // The address a request would go to, with the port rule applied; throws TransferError.
    QUrl requestUrl(const QString& url) const;

signals:
    void stateChanged(int state);
    void bodyReadable();

private:
    void openConnection();
    void sendRequest();
    void onReadable();
    void onClosed();
    void onSocketError();
    void onIdleTimeout();
    void pump(bool everything);
    void advance();
    bool followRedirect();
    bool retryWithCredentials();
    void settleBody();
    // Why the body can go no further (empty while it can): the reply is cut or malformed, its
    // coding is refused or cannot be unpacked, or the connection failed.
    QString bodyFailure() const;
    // Decides, once a successful reply's head is in, whether its body is unpacked or refused.
    void takeContentCoding();
    // Unpacks what waits in coded_ while the body buffer has room.
    void unpackWaiting();
    void fail(const QString& why);
    void startHop(const QUrl& url);
    void dropSocket();
    // The connection ended with a reset rather than the server's orderly close. The socket layer
    // reports both alike and closes its descriptor at once, so the socket is read through peerFd_.
    bool connectionReset() const;
    void restartIdleTimer();
    qsizetype bufferedBodyBytes() const { return body_.size() - bodyAt_; }

    QString url_;
    int remotePort_ = kDefaultPort;
    int requestTimeout_ = kDefaultTimeoutSeconds;
    QString userName_;
    QString password_;

    // The running request.
    quint64 generation_ = 0; // changes with every request and cancel; stale callbacks check it
    bool active_ = false;    // a request was started and not cancelled
    QByteArray method_;
    QList<QPair<QByteArray, QByteArray>> extraHeaders_;
    QUrl target_;      // the address asked for, without its user info
    QString authUser_; // credentials for the target's own host, over https only
    QString authPassword_;
    QUrl hopUrl_; // the address of the current connection (after redirects)
    int redirects_ = 0;
    int timeoutMs_ = 0;     // the time limit read at the start; 0: none
    bool reported_ = false; // ResponseReceived or RequestFailed was sent
    bool finished_ = false; // the body has ended (complete or failed) or the request failed
    bool failed_ = false;
    bool authOffered_ = false;
    int status_ = 0;
    QString errorText_;

    // The current connection and what it brought.
    QTcpSocket* socket_ = nullptr; // a QSslSocket for https
    int peerFd_ = -1;              // a second descriptor of the connection's socket, from the request on
    QTimer* idleTimer_;
    HttpResponseParser parser_;
    QString transportError_; // the connection failed or timed out (not a close)
    bool tlsClosed_ = false; // the server's close_notify came
    QByteArray body_;        // body bytes not yet handed out start at bodyAt_
    qsizetype bodyAt_ = 0;
    // A coded body: what the connection brought waits in coded_ (from codedAt_) to be unpacked.
    std::unique_ptr<ContentDecoder> decoder_;
    QString codingRefused_; // why the reply's coding is not taken; empty when it is
    QByteArray coded_;
    qsizetype codedAt_ = 0;
};

} // namespace net
