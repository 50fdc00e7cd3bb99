#include "filedownload/FileDownload.h"

#include "filedownload/HostErrors.h"
#include "filedownload/HttpDate.h"
#include "filedownload/ProgressBar.h"
#include "platform/net/HttpTransfer.h"

#include <cmath>
#include <limits>
#include <optional>
#include <QApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QtDebug>

namespace korvabel {

namespace {

constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();

// An Integer field: 16 bits, or the forms runtime's overflow error.
void requireInteger(int value) {
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw overflowError();
}

// The size a reply's length gives (read once, by the transfer that framed its body): 6 for a count
// beyond a Long, 13 for a length that cannot be read, `known` false for a reply without one.
int sizeFromLength(const net::ContentLength& length, qint32& bytes, bool& known) {
    known = false;
    bytes = 0;
    switch (length.kind) {
    case net::ContentLength::Kind::Absent:
        return 0;
    case net::ContentLength::Kind::Unreadable:
        return TypeMismatch;
    case net::ContentLength::Kind::TooLarge:
        return Overflow;
    case net::ContentLength::Kind::Bytes:
        break;
    }
    if (length.bytes > kLongMax)
        return Overflow;
    bytes = static_cast<qint32>(length.bytes);
    known = true;
    return 0;
}

// A reply's length as a size of the file: none for a reply in a content coding, whose length counts
// the packed bytes.
net::ContentLength fileLengthOf(const net::HttpTransfer& reply) {
    return reply.contentCoded() ? net::ContentLength{} : reply.contentLength();
}

// A stored byte count: the Long it holds, or nothing for a value beyond a Long or no number at all.
std::optional<qint32> storedByteCount(const host::PropertyBag& bag, const char* key) {
    bool ok = false;
    const qlonglong n = bag.read(QLatin1String(key), 0).toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > kLongMax) {
        qWarning("FileDownload: the stored %s is not a byte count; 0 is taken", key);
        return std::nullopt;
    }
    return static_cast<qint32>(n);
}

// The error a method gives its host when its request cannot start.
HostError startError(const net::TransferError& e) {
    return HostError(e.kind() == net::TransferError::CredentialsNeedHttps ? PermissionDenied
                                                                          : InvalidProcedureCall,
                     e.message());
}

// "bytes FIRST-LAST/TOTAL" (TOTAL may be "*", given as -1): a range that LAST does not precede and
// that lies within TOTAL.
bool parseContentRange(const QString& text, qint64& first, qint64& last, qint64& total) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*bytes\s+(\d{1,18})-(\d{1,18})/(\d{1,18}|\*)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(text);
    if (!m.hasMatch())
        return false;
    first = m.captured(1).toLongLong();
    last = m.captured(2).toLongLong();
    total = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong();
    return first <= last && (total < 0 || last < total);
}

// "bytes */TOTAL", the range a 416 reply states: the file has TOTAL bytes and none past them.
bool parseUnsatisfiedRange(const QString& text, qint64& total) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*bytes\s+\*/(\d{1,18})\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(text);
    if (!m.hasMatch())
        return false;
    total = m.captured(1).toLongLong();
    return true;
}

} // namespace

FileDownload::FileDownload(QWidget* parent)
    : host::Control(parent), Inet1(new net::HttpTransfer(this)), ProgressBar1(new ProgressBar(this)) {
    Inet1->setObjectName(QStringLiteral("Inet1"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    connect(Inet1, &net::HttpTransfer::stateChanged, this, &FileDownload::Inet1_StateChanged);
    connect(Inet1, &net::HttpTransfer::bodyReadable, this, [this] {
        if (looping_ && !continuationQueued_ && !inStep_)
            step(serial_);
    });
}

FileDownload::~FileDownload() {
    restoreCursor();
}

// ---- Lifecycle and persistence ------------------------------------------------------------------

void FileDownload::initProperties() {
    downloadtoFile_.clear();
    fileDate_ = 0;
    fileSizeBytes_ = 0;
    downloadedBytes_ = 0;
}

void FileDownload::readProperties(const host::PropertyBag& bag) {
    // A stored value that the progress bar refuses keeps the bar's own default.
    ProgressBar* bar = ProgressBar1;
    auto passThrough = [&bag, bar](const char* key, int defaultValue, void (ProgressBar::*set)(int)) {
        try {
            (bar->*set)(bag.read(QLatin1String(key), defaultValue).toInt());
        } catch (const HostError&) {
            qWarning("FileDownload: the stored %s is not valid; the default is kept", key);
        }
    };
    passThrough("Align", 0, &ProgressBar::setAlign);
    passThrough("Appearance", 1, &ProgressBar::setAppearance);
    passThrough("BorderStyle", 0, &ProgressBar::setBorderStyle);
    passThrough("Orientation", 0, &ProgressBar::setOrientationCode);
    Inet1->setPassword(bag.read(QStringLiteral("Password"), QString()).toString());
    const int port = bag.read(QStringLiteral("RemotePort"), net::HttpTransfer::kDefaultPort).toInt();
    Inet1->setRemotePort(port >= 0 && port <= 65535 ? port : net::HttpTransfer::kDefaultPort);
    passThrough("Scrolling", 0, &ProgressBar::setScrolling);
    Inet1->setUrlOnly(bag.read(QStringLiteral("URL"), QString()).toString());
    const int timeout =
        bag.read(QStringLiteral("RequestTimeout"), net::HttpTransfer::kDefaultTimeoutSeconds).toInt();
    Inet1->setRequestTimeout(timeout >= 0 ? timeout : net::HttpTransfer::kDefaultTimeoutSeconds);
    passThrough("MousePointer", 0, &ProgressBar::setMousePointer);
    Inet1->setUserName(bag.read(QStringLiteral("UserName"), QString()).toString());

    downloadtoFile_ = bag.read(QStringLiteral("DownloadtoFile"), QString()).toString();
    fileDate_ = bag.read(QStringLiteral("FileDate"), 0.0).toDouble();
    fileSizeBytes_ = storedByteCount(bag, "FileSize").value_or(0);
    downloadedBytes_ = storedByteCount(bag, "DownloadedSize").value_or(0);
}

void FileDownload::writeProperties(host::PropertyBag& bag) const {
    bag.write(QStringLiteral("Align"), ProgressBar1->align(), 0);
    bag.write(QStringLiteral("Appearance"), ProgressBar1->appearance(), 1);
    bag.write(QStringLiteral("BorderStyle"), ProgressBar1->borderStyle(), 0);
    bag.write(QStringLiteral("Orientation"), ProgressBar1->orientationCode(), 0);
    // The password is never written.
    bag.write(QStringLiteral("RemotePort"), Inet1->remotePort(), net::HttpTransfer::kDefaultPort);
    bag.write(QStringLiteral("Scrolling"), ProgressBar1->scrolling(), 0);
    bag.write(QStringLiteral("URL"), Inet1->url(), QString());
    bag.write(QStringLiteral("RequestTimeout"), Inet1->requestTimeout(),
              net::HttpTransfer::kDefaultTimeoutSeconds);
    bag.write(QStringLiteral("MousePointer"), ProgressBar1->mousePointer(), 0);
    bag.write(QStringLiteral("UserName"), Inet1->userName(), QString());
    bag.write(QStringLiteral("DownloadtoFile"), downloadtoFile_, QString());
    bag.write(QStringLiteral("FileDate"), fileDate_, 0.0);
    bag.write(QStringLiteral("FileSize"), static_cast<int>(fileSizeBytes_), 0);
    bag.write(QStringLiteral("DownloadedSize"), static_cast<int>(downloadedBytes_), 0);
}

void FileDownload::resizeEvent(QResizeEvent* event) {
    host::Control::resizeEvent(event);
    ProgressBar1->setGeometry(1, 1, qMax(0, width() - 2), qMax(0, height() - 2));
}

// ---- Fields and properties ----------------------------------------------------------------------

void FileDownload::setMode(int value) {
    if (value < 0 || value > 255)
        throw overflowError();
    mode_ = static_cast<quint8>(value);
}

void FileDownload::setRetryCount(int value) {
    requireInteger(value);
    retryCount_ = static_cast<qint16>(value);
}

void FileDownload::setChunkSize(int value) {
    requireInteger(value);
    chunkSize_ = static_cast<qint16>(value);
}

int FileDownload::Align() const {
    return ProgressBar1->align();
}
void FileDownload::setAlign(int value) {
    ProgressBar1->setAlign(value);
    notifyChanged(QStringLiteral("Align"));
}

int FileDownload::Appearance() const {
    return ProgressBar1->appearance();
}
void FileDownload::setAppearance(int value) {
    ProgressBar1->setAppearance(value);
    notifyChanged(QStringLiteral("Appearance"));
}

int FileDownload::BorderStyle() const {
    return ProgressBar1->borderStyle();
}
void FileDownload::setBorderStyle(int value) {
    ProgressBar1->setBorderStyle(value);
    notifyChanged(QStringLiteral("BorderStyle"));
}

int FileDownload::Orientation() const {
    return ProgressBar1->orientationCode();
}
void FileDownload::setOrientation(int value) {
    ProgressBar1->setOrientationCode(value);
    notifyChanged(QStringLiteral("Orientation"));
}

QString FileDownload::Password() const {
    return Inet1->password();
}
void FileDownload::setPassword(const QString& value) {
    Inet1->setPassword(value);
    notifyChanged(QStringLiteral("Password"));
}

int FileDownload::RemotePort() const {
    return Inet1->remotePort();
}
void FileDownload::setRemotePort(int value) {
    if (value < 0 || value > 65535)
        throw invalidPropertyValue(QStringLiteral("RemotePort"));
    Inet1->setRemotePort(value);
    notifyChanged(QStringLiteral("RemotePort"));
}

int FileDownload::Scrolling() const {
    return ProgressBar1->scrolling();
}
void FileDownload::setScrolling(int value) {
    ProgressBar1->setScrolling(value);
    notifyChanged(QStringLiteral("Scrolling"));
}

bool FileDownload::StillExecuting() const {
    return Inet1->stillExecuting();
}
void FileDownload::setStillExecuting(bool) {
    throw readOnlyPropertyError(QStringLiteral("StillExecuting"), ambient().userMode);
}

QString FileDownload::URL() const {
    return Inet1->url();
}
void FileDownload::setURL(const QString& value) {
    Inet1->setUrl(value);
    notifyChanged(QStringLiteral("URL"));
}

int FileDownload::RequestTimeout() const {
    return Inet1->requestTimeout();
}
void FileDownload::setRequestTimeout(int value) {
    if (value < 0)
        throw invalidPropertyValue(QStringLiteral("RequestTimeout"));
    Inet1->setRequestTimeout(value);
    notifyChanged(QStringLiteral("RequestTimeout"));
}

int FileDownload::MousePointer() const {
    return ProgressBar1->mousePointer();
}
void FileDownload::setMousePointer(int value) {
    ProgressBar1->setMousePointer(value);
    notifyChanged(QStringLiteral("MousePointer"));
}

QString FileDownload::UserName() const {
    return Inet1->userName();
}
void FileDownload::setUserName(const QString& value) {
    Inet1->setUserName(value);
    notifyChanged(QStringLiteral("UserName"));
}

void FileDownload::setDownloadtoFile(const QString& value) {
    downloadtoFile_ = value;
    notifyChanged(QStringLiteral("DownloadtoFile"));
}

void FileDownload::setFileDate(double) {
    throw readOnlyPropertyError(QStringLiteral("FileDate"), ambient().userMode);
}

int FileDownload::FileSize() const {
    return roundHalfEven(fileSizeBytes_ / 1024.0);
}
void FileDownload::setFileSize(int) {
    throw readOnlyPropertyError(QStringLiteral("FileSize"), ambient().userMode);
}

int FileDownload::DownloadedSize() const {
    return roundHalfEven(downloadedBytes_ / 1024.0);
}
void FileDownload::setDownloadedSize(int) {
    throw readOnlyPropertyError(QStringLiteral("DownloadedSize"), ambient().userMode);
}

int FileDownload::progressValue() const {
    return ProgressBar1->value();
}

int FileDownload::roundHalfEven(double value) {
    // nearbyint rounds in the current mode, which is to the nearest, halves to the even neighbour.
    return static_cast<int>(std::nearbyint(value));
}

// ---- Methods ------------------------------------------------------------------------------------

void FileDownload::Getinfo() {
    requestVerb_ = QStringLiteral("HEAD");
    mode_ = Started;
    queriedSize_ = -1;
    startRequest("HEAD");
    showWaitCursor();
}

void FileDownload::Download() {
    requestVerb_ = QStringLiteral("GET");
    mode_ = Started;
    startRequest("GET");
    // A file an earlier download left open (after a break or a cancel) is given up: the new reply
    // starts an empty one, so its bytes never follow the old ones.
    file_.close();
    fileNumber_ = 0;
    downloadedBytes_ = 0;
    showWaitCursor();
}

void FileDownload::ResumeDownload() {
    if (mode_ == Idle) {
        emit DownloadComplete();
        return;
    }
    if (requestVerb_ != QLatin1String("GET"))
        return;
    if (Inet1->stillExecuting())
        Inet1->cancel();
    mode_ = Resumed;
    QByteArray range;
    if (file_.isOpen()) {
        // Ask for what the file lacks: the count is taken from the bytes really in it.
        syncCountWithFile();
        if (!version_.resumable()) {
            // No validator can make the server answer with the rest of this version only: the rest
            // of another one would be joined to it. The file starts again.
            restartPartFile();
            syncCountWithFile();
        }
        range = "Range: bytes=" + QByteArray::number(downloadedBytes_) + "-\r\n";
        // Only the version the part file holds may continue it; a server that has another sends
        // the whole file instead.
        if (const QString validator = version_.ifRange(); !validator.isEmpty())
            range += "If-Range: " + validator.toLatin1() + "\r\n";
    }
    // Without an open file (the first reply never came, or its file could not be made) the download
    // starts from the beginning.
    startRequest("GET", range);
    showWaitCursor();
}

void FileDownload::Cancel() {
    if (mode_ == Idle)
        return;
    Inet1->cancel();
    mode_ = Cancelled;
    restoreCursor();
    // A piece loop waiting for data sees the cancel at once.
    if (looping_ && !continuationQueued_ && !inStep_) {
        continuationQueued_ = true;
        const quint64 serial = serial_;
        QMetaObject::invokeMethod(
            this, [this, serial] { step(serial); }, Qt::QueuedConnection);
    }
}

void FileDownload::startRequest(const QByteArray& verb, const QByteArray& extraHeaders) {
    try {
        Inet1->execute(Inet1->url(), verb, extraHeaders);
    } catch (const net::TransferError& e) {
        throw startError(e);
    }
    endLoop();
}

// ---- Replies ------------------------------------------------------------------------------------

void FileDownload::Inet1_StateChanged(int state) {
    if (state == net::HttpTransfer::RequestFailed) {
        endLoop();
        if (resumeFoundNothingMissing()) {
            fileSizeBytes_ = downloadedBytes_;
            sizeKnown_ = true;
            completeDownload();
            return;
        }
        if (requestVerb_ == QLatin1String("GET") && file_.isOpen())
            syncCountWithFile();
        restoreCursor();
        // A failed size query is reported the same way, so that the host learns of it.
        emit DownloadBroken(kBrokenRequestFailed);
    } else if (state == net::HttpTransfer::ResponseReceived) {
        ProcessResponse();
    }
}

void FileDownload::ProcessResponse() {
    if (requestVerb_ == QLatin1String("HEAD")) {
        processSizeReply();
        return;
    }
    if (requestVerb_ != QLatin1String("GET"))
        return;
    const bool ready = fileNumber_ == 0 ? beginDownloadReply() : beginResumedReply();
    if (!ready)
        return;
    endLoop();
    codedBody_ = Inet1->contentCoded();
    looping_ = true;
    step(serial_);
}

void FileDownload::processSizeReply() {
    qint32 bytes = 0;
    bool known = false;
    if (const int error = sizeFromLength(fileLengthOf(*Inet1), bytes, known)) {
        restoreCursor();
        emit DownloadBroken(error);
        return;
    }
    fileSizeBytes_ = bytes; // 0 when the server tells no length
    fileDate_ = fileDateFromHeader(Inet1->header("Last-Modified"));
    queriedSize_ = known ? bytes : -1;
    queriedVersion_ = replyVersion();
    queriedUrl_ = Inet1->url();
    restoreCursor();
    emit GetinfoCompleted();
}

int FileDownload::readReplyHeaders() {
    sizeFromEarlier_ = false;
    if (const int error = sizeFromLength(fileLengthOf(*Inet1), fileSizeBytes_, sizeKnown_))
        return error;
    sizeVersion_ = replyVersion();
    fileDate_ = fileDateFromHeader(Inet1->header("Last-Modified"));
    return 0;
}

FileDownload::FileVersion FileDownload::replyVersion() const {
    return {Inet1->header("ETag"), Inet1->header("Last-Modified"), Inet1->header("Date"),
            Inet1->contentCoded()};
}

bool FileDownload::FileVersion::strongDate() const {
    const std::optional<QDateTime> modified = parseHttpDate(lastModified);
    const std::optional<QDateTime> sent = parseHttpDate(date);
    return modified && sent && modified->secsTo(*sent) >= 1;
}

QString FileDownload::FileVersion::ifRange() const {
    if (strongEtag())
        return etag;
    return strongDate() ? lastModified : QString();
}

bool FileDownload::FileVersion::named() const {
    return !etag.isEmpty() || !lastModified.isEmpty();
}

bool FileDownload::FileVersion::resumable() const {
    return !coded && (!named() || !ifRange().isEmpty());
}

bool FileDownload::FileVersion::differsFrom(const FileVersion& other) const {
    return (!etag.isEmpty() && !other.etag.isEmpty() && etag != other.etag) ||
           (!lastModified.isEmpty() && !other.lastModified.isEmpty() && lastModified != other.lastModified);
}

bool FileDownload::FileVersion::continuedBy(const FileVersion& part) const {
    return !differsFrom(part) && (!strongEtag() || part.etag == etag);
}

FileDownload::FileVersion FileDownload::FileVersion::joinedWith(const FileVersion& other) const {
    FileVersion joined = *this;
    if (joined.etag.isEmpty())
        joined.etag = other.etag;
    if (joined.lastModified.isEmpty()) {
        joined.lastModified = other.lastModified;
        joined.date = other.date;
    }
    return joined;
}

// The size an earlier answer gave for the same version of the file is the size a whole-file reply
// must reach, however its body is framed: a body that only the close of the connection ends cannot
// tell a cut from its end, and a length or the end of the chunks that falls short of that size (or
// runs past it) is no whole file either. The version whose size it is is then named by both answers.
void FileDownload::takeEarlierSize(qint32 size, bool known, const FileVersion& version) {
    if (!known || replyVersion().differsFrom(version))
        return;
    sizeVersion_ = replyVersion().joinedWith(version);
    if (sizeKnown_ && fileSizeBytes_ == size)
        return;
    fileSizeBytes_ = size;
    sizeKnown_ = true;
    sizeFromEarlier_ = true;
}

// Nothing is known of the file's size.
void FileDownload::forgetSize() {
    fileSizeBytes_ = 0;
    sizeKnown_ = sizeFromEarlier_ = false;
    sizeVersion_ = {};
}

// The part file starts again empty. The version to be had is still the one whose size is known: the
// next whole-file reply of it must reach that size, as an earlier answer gave it.
void FileDownload::restartPartFile() {
    file_.restart();
    version_ = {};
    sizeFromEarlier_ = sizeKnown_;
}

// The part file holds a version of the file that is no longer to be had: it starts again empty, and
// the size known for that version goes with it. The reply that said so gives the new version's size
// by its range's total, when it states one.
void FileDownload::giveUpVersion(qint64 newTotal) {
    file_.restart();
    version_ = {};
    forgetSize();
    if (newTotal >= 0 && newTotal <= kLongMax) {
        fileSizeBytes_ = static_cast<qint32>(newTotal);
        sizeKnown_ = sizeFromEarlier_ = true;
        sizeVersion_ = replyVersion();
    }
}

bool FileDownload::beginDownloadReply() {
    rangeEnd_ = -1;
    PartialReply range;
    if (Inet1->statusCode() == 206) {
        // Nothing but the whole file was asked for: a part of it is taken only when it is the file's
        // beginning, and then the download is whole only once the rest has come too.
        range = readPartialReply(0);
        if (!range.valid) {
            stopWithError(kBrokenRequestFailed);
            return false;
        }
        forgetSize();
        if (const int error = takeFileSize(range)) {
            stopWithError(error);
            return false;
        }
        fileDate_ = fileDateFromHeader(Inet1->header("Last-Modified"));
    } else if (const int error = readReplyHeaders()) {
        stopWithError(error);
        return false;
    } else if (queriedUrl_ == Inet1->url()) {
        takeEarlierSize(static_cast<qint32>(queriedSize_), queriedSize_ >= 0, queriedVersion_);
    }
    queriedSize_ = -1; // the size query served this download
    version_ = replyVersion();
    if (const int error = file_.open(downloadtoFile_)) {
        // Nothing was opened: the control stays ready for another try.
        stopWithError(error);
        return false;
    }
    fileNumber_ = 1;
    downloadedBytes_ = 0;
    if (range.valid) {
        rangeStart_ = range.first;
        rangeEnd_ = range.last + 1;
    }
    return true;
}

FileDownload::PartialReply FileDownload::readPartialReply(qint64 asked) const {
    PartialReply range;
    // A range of a reply in a content coding counts packed bytes: it is no range of the file.
    if (Inet1->contentCoded() ||
        !parseContentRange(Inet1->header("Content-Range"), range.first, range.last, range.total) ||
        range.first != asked)
        return range;
    // A body longer than the range it stands for is no answer either.
    const net::ContentLength body = Inet1->contentLength();
    range.valid = body.kind != net::ContentLength::Kind::Bytes || body.bytes <= range.last - range.first + 1;
    return range;
}

int FileDownload::takeFileSize(const PartialReply& range) {
    if (range.total > kLongMax)
        return Overflow;
    // A total of "*" tells nothing of the file's end: the size stays as an earlier reply gave it.
    if (range.total >= 0) {
        fileSizeBytes_ = static_cast<qint32>(range.total);
        sizeKnown_ = true;
        sizeFromEarlier_ = false;
        sizeVersion_ = replyVersion().joinedWith(sizeVersion_);
    }
    return 0;
}

bool FileDownload::beginResumedReply() {
    rangeEnd_ = -1;
    if (Inet1->statusCode() == 206) {
        const PartialReply range = readPartialReply(file_.length());
        if (!range.valid) {
            // Not the rest of this file: appending it would leave a hole or repeat bytes.
            breakWithMismatch();
            return false;
        }
        const bool changedSize = range.total >= 0 && sizeKnown_ && range.total != fileSizeBytes_;
        if (range.first > 0 && (changedSize || !version_.continuedBy(replyVersion()))) {
            // The file changed on the server since the download began (a server that ignores
            // If-Range says so only by the version or the size it names): what is on disk belongs
            // to the old one. Start again from nothing at the next resume.
            giveUpVersion(range.total);
            breakWithMismatch();
            return false;
        }
        if (range.first == 0) {
            version_ = replyVersion(); // this reply begins the part file
            if (version_.differsFrom(sizeVersion_))
                forgetSize(); // of another version
        }
        if (const int error = takeFileSize(range)) {
            stopWithError(error);
            return false;
        }
        if (const int error = file_.seekToEnd()) {
            stopWithError(error);
            return false;
        }
        rangeStart_ = range.first;
        rangeEnd_ = range.last + 1;
        return true;
    }
    // The server sent the whole file (it takes no ranges, or the file changed): the part file starts
    // again from its beginning.
    if (const int error = file_.restart()) {
        stopWithError(error);
        return false;
    }
    downloadedBytes_ = 0;
    ProgressBar1->setValue(0);
    const QString askedFor = version_.ifRange(); // what the request named in If-Range
    const qint32 earlierSize = fileSizeBytes_;
    const bool earlierKnown = sizeKnown_;
    const FileVersion earlierVersion = sizeVersion_;
    version_ = replyVersion();
    if (const int error = readReplyHeaders()) {
        stopWithError(error);
        return false;
    }
    // A whole file in answer to If-Range says that the version named there is gone, unless it names
    // that version again (its server sends no ranges): its own length is the new version's size.
    if (askedFor.isEmpty() || version_.ifRange() == askedFor)
        takeEarlierSize(earlierSize, earlierKnown, earlierVersion);
    return true;
}

// A resume's request failed with 416: the server has no byte from where the part file ends. Its
// "bytes */N" proves the part file whole when N is just the bytes in it and the range was asked of
// the part file's own version: named in If-Range by a strong validator (a server that finds the
// version changed sends the whole file instead), or of a server that names no version at all, as
// that server's 206 replies are trusted. A reply that names another version, or a size known for this version that
// differs, proves nothing. (A body that only the close ends cannot prove its own end when the close
// is a reset or, over TLS, comes without close_notify; this is how such a download ends.)
bool FileDownload::resumeFoundNothingMissing() const {
    // Between a resume's request and its reply nothing changes the count or the version: the count
    // is where the range began, and the version is the one If-Range named.
    if (requestVerb_ != QLatin1String("GET") || !file_.isOpen() || Inet1->statusCode() != 416)
        return false;
    qint64 total = -1;
    if (!parseUnsatisfiedRange(Inet1->header("Content-Range"), total) || total != downloadedBytes_ ||
        total != file_.length() || (sizeKnown_ && total != fileSizeBytes_))
        return false;
    const FileVersion reply = replyVersion();
    if (version_.differsFrom(reply))
        return false;
    return !version_.ifRange().isEmpty() || (!version_.named() && !reply.named());
}

// One pass of the piece loop. Each written piece is followed, once the next piece has been read (or
// the body has ended), by ChunkCompleted and a turn of the host's event loop; Mode is tested before
// each piece is written.
void FileDownload::step(quint64 serial) {
    if (serial != serial_ || !looping_)
        return;
    QScopedValueRollback<bool> guard(inStep_, true);
    continuationQueued_ = false;
    for (;;) {
        if (!havePiece_) {
            piece_ = Inet1->readPiece(kPieceBytes);
            if (piece_.isEmpty() && !Inet1->bodyEnded())
                return; // more arrives with bodyReadable
            havePiece_ = true;
        }
        if (chunkEventDue_) {
            chunkEventDue_ = false;
            emit ChunkCompleted();
            if (serial != serial_ || !looping_)
                return; // the host started or broke off a request in its handler
            continuationQueued_ = true;
            QMetaObject::invokeMethod(
                this, [this, serial] { step(serial); }, Qt::QueuedConnection);
            return;
        }
        if (piece_.isEmpty() || mode_ >= Cancelled) {
            afterLoop();
            return;
        }
        if (!writePiece(piece_))
            return;
        havePiece_ = false;
        piece_.clear();
        chunkEventDue_ = true;
    }
}

bool FileDownload::writePiece(const QByteArray& piece) {
    // The file must still end where the count says, or this piece would leave a hole or repeat bytes.
    if (file_.position() != downloadedBytes_ || file_.length() != downloadedBytes_) {
        breakWithMismatch();
        return false;
    }
    if (rangeEnd_ >= 0 && downloadedBytes_ + piece.size() > rangeEnd_) {
        // The body runs past the range the server stated: none of it can be trusted. What it
        // brought is taken back, so that the next resume asks for the same range again.
        file_.truncate(rangeStart_);
        breakWithMismatch();
        return false;
    }
    if (sizeFromEarlier_ && qint64(downloadedBytes_) + piece.size() > fileSizeBytes_) {
        // The body runs past the size an earlier answer gave for this version, and the bytes cannot
        // tell which of them are the file's: none is kept, nothing past that size is written, and
        // the next resume starts from nothing, held to the same size.
        restartPartFile();
        stopWithError(kBrokenRequestFailed);
        return false;
    }
    chunkSize_ = static_cast<qint16>(piece.size());
    const qint64 total = qint64(downloadedBytes_) + piece.size();
    if (total > kLongMax) {
        stopWithError(Overflow);
        return false;
    }
    downloadedBytes_ = static_cast<qint32>(total);
    if (sizeKnown_) {
        if (fileSizeBytes_ == 0) {
            stopWithError(DivisionByZero);
            return false;
        }
        const int progress = roundHalfEven(double(downloadedBytes_) / fileSizeBytes_ * 100.0);
        if (progress > std::numeric_limits<qint16>::max()) {
            stopWithError(Overflow);
            return false;
        }
        ProgressBar1->setValue(qBound(0, progress, 100));
    }
    if (const int error = file_.write(piece.constData(), piece.size())) {
        stopWithError(error);
        return false;
    }
    if (file_.position() != downloadedBytes_ || file_.length() != downloadedBytes_) {
        breakWithMismatch();
        return false;
    }
    return true;
}

void FileDownload::afterLoop() {
    const bool bodyEnded = piece_.isEmpty();
    endLoop();
    if (!sizeKnown_ && rangeEnd_ < 0 && bodyEnded && Inet1->bodyComplete()) {
        // A whole-file reply without a length is whole when its body ended without a failure; the
        // end of a part of the file says nothing of the file's end.
        fileSizeBytes_ = downloadedBytes_;
        sizeKnown_ = true;
    }
    // The bytes of a packed reply are the file's only when its packed stream ended whole, its check
    // and length read and right: a stream that failed hands out every byte it unpacked all the same.
    const bool unpackedWhole = !codedBody_ || Inet1->bodyComplete();
    if (sizeKnown_ && downloadedBytes_ == fileSizeBytes_ && unpackedWhole) {
        completeDownload();
        return;
    }
    if (mode_ >= Cancelled) {
        // Stopped by the host: no event; the file and the counts wait for ResumeDownload.
        restoreCursor();
        return;
    }
    // The body ended before the file was whole: the connection failed or the reply was short.
    Inet1->cancel();
    syncCountWithFile();
    restoreCursor();
    emit DownloadBroken(kBrokenRequestFailed);
}

void FileDownload::completeDownload() {
    const int error = file_.commit();
    fileNumber_ = 0;
    downloadedBytes_ = 0;
    restoreCursor();
    if (error) {
        // The whole file is in "<target>.part" but could not take the target's name.
        emit DownloadBroken(error);
        return;
    }
    mode_ = Idle;
    emit DownloadComplete();
    ProgressBar1->setValue(0);
}

void FileDownload::stopWithError(int errCode) {
    Inet1->cancel();
    endLoop();
    if (file_.isOpen())
        syncCountWithFile();
    restoreCursor();
    emit DownloadBroken(errCode);
}

void FileDownload::breakWithMismatch() {
    Inet1->cancel();
    endLoop();
    syncCountWithFile();
    restoreCursor();
    emit DownloadBroken(kBrokenFileMismatch);
}

void FileDownload::endLoop() {
    ++serial_;
    looping_ = havePiece_ = chunkEventDue_ = continuationQueued_ = false;
    piece_.clear();
}

void FileDownload::syncCountWithFile() {
    const qint64 length = file_.length();
    if (length < 0)
        return;
    downloadedBytes_ = static_cast<qint32>(qMin(length, kLongMax));
    file_.seekToEnd();
}

void FileDownload::showWaitCursor() {
    if (waitCursor_)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor); // arrow with hourglass
    waitCursor_ = true;
}

void FileDownload::restoreCursor() {
    if (!waitCursor_)
        return;
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
}

} // namespace korvabel
