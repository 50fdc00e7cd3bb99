#include "platform/net/HttpTransfer.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace net {

namespace {

// What the reply buffer may hold before Qt stops reading from the socket: a slow reader (the download
// writes one piece per turn of the event loop) holds back a fast server instead of filling memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

int defaultPortOf(const QString& scheme) {
    return scheme == QLatin1String("https") ? 443 : 80;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

} // namespace

HttpTransfer::HttpTransfer(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(manager_, &QNetworkAccessManager::authenticationRequired, this,
            &HttpTransfer::onAuthenticationRequired);
}

HttpTransfer::~HttpTransfer() {
    dropReply();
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
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw TransferError(
            TransferError::UnsupportedScheme,
            QStringLiteral("Only http and https addresses can be downloaded (\"%1\")").arg(u.scheme()));
    u.setScheme(scheme);
    const bool credentials = !userName_.isEmpty() || !u.userInfo().isEmpty();
    if (credentials && scheme != QLatin1String("https"))
        throw TransferError(TransferError::CredentialsNeedHttps,
                            QStringLiteral("A user name and password are sent only over https"));
    if (u.port() == -1) {
        int port = remotePort_;
        if (scheme == QLatin1String("https") && port == kDefaultPort)
            port = 443;
        if (port != defaultPortOf(scheme))
            u.setPort(port);
    }
    return u;
}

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

    dropReply();
    target_ = target;
    reported_ = finished_ = failed_ = authOffered_ = false;
    status_ = 0;
    errorText_.clear();

    QNetworkRequest request(target);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(requestTimeout_ > 0 ? requestTimeout_ * 1000 : 0);
    for (const QByteArray& line : extraHeaders.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(':');
        if (colon > 0)
            request.setRawHeader(trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed());
    }

    QNetworkReply* reply = method == "HEAD" ? manager_->head(request) : manager_->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
}

void HttpTransfer::cancel() {
    dropReply();
}

bool HttpTransfer::stillExecuting() const {
    return reply_ && !finished_;
}

QString HttpTransfer::header(const QByteArray& name) const {
    if (!reply_ || !reply_->hasRawHeader(name))
        return {};
    return QString::fromLatin1(reply_->rawHeader(name)).trimmed();
}

QByteArray HttpTransfer::readPiece(qint64 maxBytes) {
    if (!reply_ || !reported_ || maxBytes <= 0)
        return {};
    if (!finished_ && reply_->bytesAvailable() < maxBytes)
        return {}; // a whole piece has not arrived yet
    return reply_->read(maxBytes);
}

bool HttpTransfer::bodyEnded() const {
    if (!reply_)
        return true;
    return finished_ && reply_->bytesAvailable() == 0;
}

bool HttpTransfer::checkReplyStatus() {
    if (reported_)
        return !failed_;
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!isSuccess(status_)) {
        QString why = reply_->error() != QNetworkReply::NoError ? reply_->errorString() : QString();
        if (status_ != 0)
            why = QStringLiteral("The server answered %1 %2")
                      .arg(status_)
                      .arg(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        fail(why);
        return false;
    }
    reported_ = true;
    emit stateChanged(ResponseReceived);
    return true;
}

void HttpTransfer::onReadyRead() {
    QNetworkReply* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply != reply_)
        return;
    if (!reported_) {
        checkReplyStatus();
        return; // the receiver of ResponseReceived reads what is buffered
    }
    emit bodyReadable();
}

void HttpTransfer::onFinished() {
    QNetworkReply* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply != reply_)
        return;
    finished_ = true;
    const bool error = reply->error() != QNetworkReply::NoError;
    if (!reported_) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!isSuccess(status)) {
            // No successful reply at all: the connection, the time limit, a redirect or an error status.
            checkReplyStatus();
            return;
        }
        // The headers of a success arrived; what arrived of the body is handed out before the
        // failure, if any, shows.
        failed_ = error;
        if (error)
            errorText_ = reply->errorString();
        checkReplyStatus();
        return;
    }
    if (error) {
        failed_ = true;
        errorText_ = reply->errorString();
    }
    emit bodyReadable();
}

void HttpTransfer::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator) {
    // Leaving the authenticator empty makes the request fail with an authentication error.
    if (reply != reply_ || authOffered_ || userName_.isEmpty())
        return;
    const QUrl asked = reply->url();
    if (asked.scheme() != QLatin1String("https") || asked.host() != target_.host() ||
        asked.port(443) != target_.port(443))
        return;
    authenticator->setUser(userName_);
    authenticator->setPassword(password_);
    authOffered_ = true;
}

void HttpTransfer::fail(const QString& why) {
    failed_ = true;
    finished_ = true;
    reported_ = true;
    errorText_ = why.isEmpty() ? QStringLiteral("The request failed") : why;
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply->disconnect(this);
        if (!reply->isFinished())
            reply->abort();
    }
    emit stateChanged(RequestFailed);
}

void HttpTransfer::dropReply() {
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

} // namespace net
