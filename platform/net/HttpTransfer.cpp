#include "platform/net/HttpTransfer.h"

#include "platform/net/ContentDecoder.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace net {

namespace {

// What the body buffer may hold before the transfer stops reading from the connection (the socket
// buffers as much again): a slow reader (the download writes one piece per turn of the event loop)
// holds back a fast server instead of filling memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr qint64 kReadSliceBytes = 64 * 1024;

const QLatin1String kHttp("http");
const QLatin1String kHttps("https");

int defaultPortOf(const QString& scheme) {
    return scheme == kHttps ? 443 : 80;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Same scheme, host and port: where credentials given for one address may go.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPortOf(a.scheme())) == b.port(defaultPortOf(b.scheme()));
}

bool isTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && QByteArrayView("!#$%&'*+-.^_`|~").contains(c));
}

// Headers the transfer writes itself; a caller's line naming one is left out.
bool isOwnHeader(const QByteArray& name) {
    static const char* const own[] = {
        "Host", "Connection", "Accept-Encoding", "Authorization", "Content-Length", "Transfer-Encoding",
        "TE",   "Upgrade"};
    for (const char* o : own)
        if (name.compare(o, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The caller's extra header lines that can go out as they are.
QList<QPair<QByteArray, QByteArray>> extraHeaderLines(const QByteArray& text) {
    QList<QPair<QByteArray, QByteArray>> lines;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = trimmed.left(colon).trimmed();
        const QByteArray value = trimmed.mid(colon + 1).trimmed();
        bool valid = !name.isEmpty() && !isOwnHeader(name);
        for (const char c : name)
            valid = valid && isTokenChar(c);
        for (const char c : value)
            valid = valid && (c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f));
        if (valid)
            lines.append(qMakePair(name, value));
    }
    return lines;
}

// "host[:port]" for the Host header: the host in its ASCII form, an IPv6 address in brackets, the
// port when it is not the scheme's own.
QByteArray hostHeader(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(defaultPortOf(url.scheme()));
    if (port != defaultPortOf(url.scheme()))
        host += ':' + QByteArray::number(port);
    return host;
}

// The path and query of an address as the request line carries them.
QByteArray requestTarget(const QUrl& url) {
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    return target;
}

// The content codings a reply names, other than identity, in the order they were applied.
QList<QByteArray> contentCodings(const HeaderFields& headers) {
    QList<QByteArray> codings;
    for (const QByteArray& coding : headers.elements("Content-Encoding"))
        if (coding.compare("identity", Qt::CaseInsensitive) != 0)
            codings.append(coding);
    return codings;
}

// One of the challenges of a WWW-Authenticate header is Basic.
bool offersBasic(const QList<QByteArray>& challenges) {
    static const QRegularExpression basic(QStringLiteral(R"((?:^|,)\s*basic(?:\s|,|$))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QByteArray& challenge : challenges)
        if (basic.match(QString::fromLatin1(challenge)).hasMatch())
            return true;
    return false;
}

} // namespace

HttpTransfer::HttpTransfer(QObject* parent) : QObject(parent), idleTimer_(new QTimer(this)) {
    idleTimer_->setSingleShot(true);
    connect(idleTimer_, &QTimer::timeout, this, &HttpTransfer::onIdleTimeout);
}

HttpTransfer::~HttpTransfer() {
    dropSocket();
}

void HttpTransfer::setUrl(const QString& url) {
    url_ = url;
    const QUrl parsed(url.trimmed());
    remotePort_ = parsed.port(defaultPortOf(parsed.scheme().toLower()));
}

QUrl HttpTransfer::requestUrl(const QString& url) const {
    QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.isRelative() || u.host().isEmpty())
        throw TransferError(TransferError::InvalidAddress,
                            QStringLiteral("The address \"%1\" cannot be read").arg(url));
    const QString scheme = u.scheme().toLower();
    if (scheme != kHttp && scheme != kHttps)
        throw TransferError(
            TransferError::UnsupportedScheme,
            QStringLiteral("Only http and https addresses can be downloaded (\"%1\")").arg(u.scheme()));
    u.setScheme(scheme);
    const bool credentials = !userName_.isEmpty() || !u.userInfo().isEmpty();
    if (credentials && scheme != kHttps)
        throw TransferError(TransferError::CredentialsNeedHttps,
                            QStringLiteral("A user name and password are sent only over https"));
    if (u.port() == -1) {
        int port = remotePort_;
        if (scheme == kHttps && port == kDefaultPort)
            port = 443;
        if (port != defaultPortOf(scheme))
            u.setPort(port);
    }
    return u;
}

// ---- Starting and stopping ----------------------------------------------------------------------

void HttpTransfer::execute(const QString& url, const QByteArray& verb, const QByteArray& extraHeaders) {
    if (stillExecuting())
        throw TransferError(TransferError::StillExecuting,
                            QStringLiteral("Still executing the last request"));
    const QByteArray method = verb.toUpper();
    if (method != "HEAD" && method != "GET")
        throw TransferError(
            TransferError::UnsupportedVerb,
            QStringLiteral("The request verb %1 is not supported").arg(QString::fromLatin1(verb)));
    const QUrl target = requestUrl(url);

    dropSocket();
    active_ = true;
    method_ = method;
    extraHeaders_ = extraHeaderLines(extraHeaders);
    target_ = target.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    authUser_ = !userName_.isEmpty() ? userName_ : target.userName(QUrl::FullyDecoded);
    authPassword_ = !userName_.isEmpty() ? password_ : target.password(QUrl::FullyDecoded);
    timeoutMs_ = static_cast<int>(
        qBound(qint64(0), qint64(requestTimeout_) * 1000, qint64(std::numeric_limits<int>::max())));
    redirects_ = 0;
    reported_ = finished_ = failed_ = authOffered_ = false;
    status_ = 0;
    errorText_.clear();
    startHop(target_);
}

void HttpTransfer::cancel() {
    ++generation_;
    dropSocket();
    idleTimer_->stop();
    active_ = false;
    body_.clear();
    bodyAt_ = 0;
    decoder_.reset();
    coded_.clear();
    codedAt_ = 0;
}

bool HttpTransfer::stillExecuting() const {
    return active_ && !finished_;
}

// A new connection for the request (the first, or after a redirect or an authentication challenge).
// It opens from the event loop, so that even an immediate failure is notified from there.
void HttpTransfer::startHop(const QUrl& url) {
    dropSocket();
    hopUrl_ = url;
    parser_.reset(method_ == "HEAD");
    transportError_.clear();
    tlsClosed_ = false;
    body_.clear();
    bodyAt_ = 0;
    decoder_.reset();
    codingRefused_.clear();
    coded_.clear();
    codedAt_ = 0;
    restartIdleTimer();
    const quint64 generation = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == generation_ && active_)
                openConnection();
        },
        Qt::QueuedConnection);
}

void HttpTransfer::openConnection() {
    const bool secure = hopUrl_.scheme() == kHttps;
    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &HttpTransfer::onReadable);
    connect(socket, &QTcpSocket::disconnected, this, &HttpTransfer::onClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &HttpTransfer::onSocketError);
    const QString host = hopUrl_.host(QUrl::FullyEncoded);
    const auto port = static_cast<quint16>(hopUrl_.port(defaultPortOf(hopUrl_.scheme())));
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        connect(tls, &QSslSocket::encrypted, this, &HttpTransfer::sendRequest);
        // The server's close_notify comes as an alert before the socket reports the close; a close
        // without it is reported alike but has no alert before it.
        connect(tls, &QSslSocket::alertReceived, this, [this](QSsl::AlertLevel, QSsl::AlertType type) {
            if (type == QSsl::AlertType::CloseNotify)
                tlsClosed_ = true;
        });
        // The certificate is verified against the system's authorities and this host name.
        tls->connectToHostEncrypted(host, port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &HttpTransfer::sendRequest);
        socket->connectToHost(host, port);
    }
}

void HttpTransfer::sendRequest() {
    if (!socket_)
        return;
    QByteArray request = method_ + ' ' + requestTarget(hopUrl_) + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader(hopUrl_) + "\r\n";
    const bool ownAgent = std::any_of(extraHeaders_.cbegin(), extraHeaders_.cend(), [](const auto& h) {
        return h.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
    });
    if (!ownAgent)
        request += "User-Agent: Mozilla/5.0\r\n";
    request += "Accept-Encoding: identity\r\nConnection: close\r\n";
    if (authOffered_ && hopUrl_.scheme() == kHttps && sameOrigin(hopUrl_, target_))
        request += "Authorization: Basic " + (authUser_ + u':' + authPassword_).toUtf8().toBase64() + "\r\n";
    for (const auto& [name, value] : extraHeaders_)
        request += name + ": " + value + "\r\n";
    request += "\r\n";
    if (peerFd_ < 0 && socket_->socketDescriptor() >= 0)
        peerFd_ = ::fcntl(static_cast<int>(socket_->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    socket_->write(request);
    restartIdleTimer();
}

void HttpTransfer::dropSocket() {
    if (!socket_)
        return;
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (peerFd_ >= 0)
        ::close(std::exchange(peerFd_, -1));
}

bool HttpTransfer::connectionReset() const {
    if (peerFd_ < 0)
        return true; // how it ended cannot be read: it is not taken for an orderly end
    int error = 0;
    socklen_t errorSize = sizeof error;
    if (::getsockopt(peerFd_, SOL_SOCKET, SO_ERROR, &error, &errorSize) != 0 || error != 0)
        return true;
    tcp_info info{};
    socklen_t infoSize = sizeof info;
    if (::getsockopt(peerFd_, IPPROTO_TCP, TCP_INFO, &info, &infoSize) != 0)
        return true;
    // A reset closes the socket at once; after the server's FIN (or, over TLS, its close_notify
    // that may come just before the FIN) the socket still waits for our own close.
    return info.tcpi_state == TCP_CLOSE;
}

void HttpTransfer::restartIdleTimer() {
    if (timeoutMs_ > 0)
        idleTimer_->start(timeoutMs_);
    else
        idleTimer_->stop();
}

// ---- The connection's events --------------------------------------------------------------------

void HttpTransfer::onReadable() {
    pump(false);
    advance();
}

void HttpTransfer::onClosed() {
    if (!socket_)
        return;
    if (connectionReset()) {
        // Whatever the body's framing, a reset is a failure, never its end.
        transportError_ = QStringLiteral("The server reset the connection");
        pump(true); // what arrived before the reset is kept
        dropSocket();
        advance();
        return;
    }
    if (hopUrl_.scheme() == kHttps && !tlsClosed_) {
        // A close of the connection without the server's close_notify is no orderly end of a TLS
        // session: it may be anyone's, and it ends no body.
        transportError_ = QStringLiteral("The server closed the connection without ending its TLS session");
        pump(true); // what arrived before the close is kept
        dropSocket();
        advance();
        return;
    }
    pump(true);
    // The end of a body framed by the close; a failure before any other body's end.
    parser_.connectionClosed();
    dropSocket();
    advance();
}

void HttpTransfer::onSocketError() {
    if (!socket_)
        return;
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        // An orderly close or a reset alike; onClosed() tells them apart.
        onClosed();
        return;
    }
    transportError_ = socket_->errorString();
    pump(true); // what arrived before the failure is kept
    dropSocket();
    advance();
}

void HttpTransfer::onIdleTimeout() {
    if (!active_ || finished_)
        return;
    transportError_ = QStringLiteral("No data moved for %1 seconds").arg(requestTimeout_);
    dropSocket();
    advance();
}

// Moves what the connection holds into the parser (and a coded body through its decoder); unless
// `everything`, only while the body buffer has room.
void HttpTransfer::pump(bool everything) {
    for (;;) {
        unpackWaiting();
        if (!socket_ || parser_.complete() || parser_.failed())
            return;
        if (!everything &&
            (bufferedBodyBytes() >= kReadBufferBytes || coded_.size() - codedAt_ >= kReadBufferBytes))
            return;
        const QByteArray bytes = socket_->read(kReadSliceBytes);
        if (bytes.isEmpty())
            return;
        restartIdleTimer();
        parser_.feed(bytes, decoder_ ? coded_ : body_);
    }
}

void HttpTransfer::unpackWaiting() {
    if (!decoder_ || decoder_->failed())
        return;
    const qsizetype room = kReadBufferBytes - bufferedBodyBytes();
    if (room <= 0 || codedAt_ == coded_.size())
        return;
    const qsizetype used =
        decoder_->decode(QByteArrayView(coded_).sliced(codedAt_), body_, qMin(room, kReadSliceBytes));
    if (used < 0)
        return;
    codedAt_ += used;
    if (codedAt_ == coded_.size()) {
        coded_.clear();
        codedAt_ = 0;
    }
}

void HttpTransfer::takeContentCoding() {
    const QList<QByteArray> codings = contentCodings(parser_.headers());
    if (codings.isEmpty() || parser_.framing() == HttpResponseParser::Framing::None)
        return;
    const std::optional<ContentDecoder::Coding> coding =
        codings.size() == 1 ? ContentDecoder::codingNamed(codings[0]) : std::nullopt;
    const QString named = QString::fromLatin1(codings.join(", "));
    // The body bytes that came with the head were taken as they are: they are coded ones.
    QByteArray codedSoFar = body_.mid(bodyAt_);
    body_.clear();
    bodyAt_ = 0;
    if (status_ == 206) {
        codingRefused_ =
            QStringLiteral("A part of the reply in the content coding \"%1\" is no part of the file")
                .arg(named);
    } else if (!coding) {
        codingRefused_ = QStringLiteral("The reply's content coding \"%1\" is not supported").arg(named);
    } else {
        decoder_ = std::make_unique<ContentDecoder>(*coding);
        coded_ = std::move(codedSoFar);
        codedAt_ = 0;
        unpackWaiting();
    }
}

// Acts on what the current connection has brought: judges the final reply once its headers are in,
// then tells the reader about the body.
void HttpTransfer::advance() {
    if (!active_ || (reported_ && finished_))
        return;
    if (!reported_) {
        if (!parser_.headComplete()) {
            if (parser_.failed())
                fail(parser_.errorText());
            else if (!transportError_.isEmpty())
                fail(transportError_);
            return;
        }
        status_ = parser_.status();
        if (followRedirect() || retryWithCredentials())
            return;
        if (!isSuccess(status_)) {
            fail(QStringLiteral("The server answered %1 %2")
                     .arg(status_)
                     .arg(QString::fromLatin1(parser_.reason())));
            return;
        }
        reported_ = true;
        takeContentCoding();
        settleBody();
        emit stateChanged(ResponseReceived);
        return;
    }
    settleBody();
    emit bodyReadable();
}

// Marks the body ended when the reply is complete or can go no further. A complete reply whose
// coded body is still being unpacked ends once the last of it has been.
void HttpTransfer::settleBody() {
    if (finished_)
        return;
    if (const QString failure = bodyFailure(); !failure.isEmpty()) {
        finished_ = failed_ = true;
        errorText_ = failure;
    } else if (parser_.complete() && codedAt_ == coded_.size()) {
        finished_ = true;
    }
    if (finished_ || parser_.complete()) {
        dropSocket(); // nothing more is wanted from the connection
        idleTimer_->stop();
    }
}

QString HttpTransfer::bodyFailure() const {
    if (!codingRefused_.isEmpty())
        return codingRefused_;
    if (decoder_ && decoder_->failed())
        return decoder_->errorText();
    if (parser_.complete()) {
        // An empty body holds no stream at all; any other must have ended whole.
        if (decoder_ && codedAt_ == coded_.size() && parser_.bodyBytes() > 0 && !decoder_->ended())
            return QStringLiteral("The reply's packed content ends before its end");
        return {};
    }
    if (parser_.failed())
        return parser_.errorText();
    return transportError_;
}

bool HttpTransfer::followRedirect() {
    if (!isRedirect(status_))
        return false;
    const QList<QByteArray> locations = parser_.headers().values("Location");
    if (locations.isEmpty() || locations.first().trimmed().isEmpty())
        return false; // a redirect without an address: an unsuccessful reply like any other
    for (const QByteArray& other : locations) {
        if (other.trimmed() != locations.first().trimmed()) {
            fail(QStringLiteral("The server answered %1 with more than one address").arg(status_));
            return true;
        }
    }
    QUrl next = hopUrl_.resolved(QUrl(QString::fromUtf8(locations.first().trimmed()), QUrl::TolerantMode));
    const QString scheme = next.scheme().toLower();
    next.setScheme(scheme);
    next = next.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    const QString shown = next.toDisplayString();
    if (!next.isValid() || next.host().isEmpty() || (scheme != kHttp && scheme != kHttps)) {
        fail(QStringLiteral("The server redirected to an address that cannot be followed (%1)").arg(shown));
        return true;
    }
    if (hopUrl_.scheme() == kHttps && scheme != kHttps) {
        fail(QStringLiteral("The server redirected from https to plain http (%1); the redirect is refused")
                 .arg(shown));
        return true;
    }
    if (++redirects_ > kMaxRedirects) {
        fail(QStringLiteral("The server redirected more than %1 times").arg(kMaxRedirects));
        return true;
    }
    startHop(next);
    return true;
}

bool HttpTransfer::retryWithCredentials() {
    if (status_ != 401 || authOffered_ || authUser_.isEmpty())
        return false;
    if (hopUrl_.scheme() != kHttps || !sameOrigin(hopUrl_, target_))
        return false; // never to another host, never in the clear
    if (!offersBasic(parser_.headers().values("WWW-Authenticate")))
        return false;
    authOffered_ = true;
    startHop(hopUrl_);
    return true;
}

void HttpTransfer::fail(const QString& why) {
    failed_ = true;
    finished_ = true;
    reported_ = true;
    errorText_ = why.isEmpty() ? QStringLiteral("The request failed") : why;
    dropSocket();
    idleTimer_->stop();
    emit stateChanged(RequestFailed);
}

// ---- The reply ----------------------------------------------------------------------------------

bool HttpTransfer::contentCoded() const {
    return active_ && !contentCodings(parser_.headers()).isEmpty();
}

QString HttpTransfer::header(const QByteArray& name) const {
    if (!active_)
        return {};
    return QString::fromLatin1(parser_.headers().value(name)).trimmed();
}

QByteArray HttpTransfer::readPiece(qint64 maxBytes) {
    if (!active_ || !reported_ || maxBytes <= 0)
        return {};
    if (!finished_) {
        pump(false); // what waits in the connection now that the buffer has room
        settleBody();
    }
    const qsizetype available = bufferedBodyBytes();
    if (!finished_ && available < maxBytes)
        return {}; // a whole piece has not arrived yet
    const qsizetype n = static_cast<qsizetype>(qMin<qint64>(maxBytes, available));
    QByteArray piece = body_.mid(bodyAt_, n);
    bodyAt_ += n;
    if (bodyAt_ == body_.size()) {
        body_.clear();
        bodyAt_ = 0;
    } else if (bodyAt_ >= kReadSliceBytes) {
        body_.remove(0, bodyAt_);
        bodyAt_ = 0;
    }
    return piece;
}

bool HttpTransfer::bodyEnded() const {
    if (!active_)
        return true;
    return finished_ && bufferedBodyBytes() == 0;
}

} // namespace net
