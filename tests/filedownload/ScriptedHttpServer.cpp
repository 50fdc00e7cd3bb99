/*
 * Plays the server side of HTTP for the tests, one request per connection. Each connection is read
 * up to the blank line that ends its head, the request is recorded under a lock, and the script
 * then writes any bytes it likes and may end the connection by an orderly close or a reset.
 * Ready-made scripts serve a file with ranges and version checks, and the helpers at the end build
 * packed, damaged and repeatable random bodies for them.
 */
#include "tests/filedownload/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace testing_http {

// Returns the first header of that name, in any case, with spaces and the trailing carriage return
// trimmed. A missing header and an empty one both give an empty result.
QByteArray Request::header(const QByteArray& name) const {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void Connection::send(const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (fd_ >= 0 && left > 0) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed connection into an error; otherwise SIGPIPE would end the whole test
        // process.
        const ssize_t n = ::send(fd_, p, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the client went away
        p += n;
        left -= n;
    }
}

void Connection::pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Connection::fin() {
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_WR);
    // Let the client read to the end before the socket goes.
    char buffer[512];
    // Only the sending side is shut, so this reads until the client closes, or until it stays
    // silent for 2 seconds.
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, 2000) > 0 && ::recv(fd_, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd_);
    fd_ = -1;
}

void Connection::rst() {
    if (fd_ < 0)
        return;
    // A reset drops whatever the client has not acknowledged yet: wait until it has all of it.
    int unsent = 0;
    // SIOCOUTQ counts the bytes not yet acknowledged. 400 rounds of 5 ms limit the wait to about 2
    // seconds.
    for (int i = 0; i < 400 && ::ioctl(fd_, SIOCOUTQ, &unsent) == 0 && unsent > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Lingering switched on with a time of zero makes close() send a reset.
    linger lin{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
    ::close(fd_);
    fd_ = -1;
}

QByteArray responseHead(int status, const QList<QPair<QByteArray, QByteArray>>& headers) {
    static const QMap<int, QByteArray> reasons = {{200, "OK"},
                                                  {206, "Partial Content"},
                                                  {301, "Moved Permanently"},
                                                  {401, "Unauthorized"},
                                                  {404, "Not Found"},
                                                  {416, "Range Not Satisfiable"},
                                                  {500, "Internal Server Error"}};
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasons.value(status, "Status") + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    // A reply without a Content-Length relies on this header: its body ends where the connection
    // does.
    head += "Connection: close\r\n\r\n";
    return head;
}

namespace {

// "If-Range" names the version served: its strong ETag, or its date exactly.
bool ifRangeMatches(const ServedFile& file, const QByteArray& ifRange) {
    // If-Range needs a strong comparison, so a weak tag (W/) on either side does not match, even
    // when both are equal.
    if (ifRange.startsWith('"') || ifRange.startsWith("W/"))
        return !file.etag.isEmpty() && !file.etag.startsWith("W/") && ifRange == file.etag;
    return !file.lastModified.isEmpty() && ifRange == file.lastModified;
}

} // namespace

Script fileScript(const ServedFile& file) {
    // The script holds its own copy of the file, so it may outlive the argument.
    return [file](const Request& request, Connection& c) {
        const QByteArray& content = file.content;
        QList<QPair<QByteArray, QByteArray>> headers;
        auto add = [&](const QByteArray& name, const QByteArray& value) {
            headers.append(qMakePair(name, value));
        };
        if (!file.lastModified.isEmpty())
            add("Last-Modified", file.lastModified);
        if (!file.etag.isEmpty())
            add("ETag", file.etag);
        const bool head = request.method == "HEAD";
        // Only the open form "bytes=N-" is recognised. Any other range is ignored and gets the
        // whole file with status 200, as does a range whose If-Range names another version.
        static const QRegularExpression rangeForm(QStringLiteral(R"(^bytes=(\d+)-$)"));
        const auto range = rangeForm.match(QString::fromLatin1(request.header("Range")));
        const QByteArray ifRange = request.header("If-Range");
        const bool sameVersion = ifRange.isEmpty() || !file.honourIfRange || ifRangeMatches(file, ifRange);
        if (file.honourRanges && range.hasMatch() && sameVersion) {
            const qint64 first = range.captured(1).toLongLong();
            if (first >= content.size()) {
                add("Content-Range", "bytes */" + QByteArray::number(content.size()));
                add("Content-Length", "0");
                c.send(responseHead(416, headers));
                return;
            }
            // For 2500 bytes and "bytes=2048-", this sends 452 bytes under "bytes 2048-2499/2500";
            // the last position is inclusive.
            const QByteArray part = content.mid(first);
            add("Content-Range", "bytes " + QByteArray::number(first) + '-' +
                                     QByteArray::number(content.size() - 1) + '/' +
                                     QByteArray::number(content.size()));
            add("Content-Length", QByteArray::number(part.size()));
            c.send(responseHead(206, headers) + (head ? QByteArray() : part));
            return;
        }
        add("Accept-Ranges", "bytes");
        add("Content-Length", QByteArray::number(content.size()));
        // HEAD gets the same headers, the length included, but no body.
        c.send(responseHead(200, headers) + (head ? QByteArray() : content));
    };
}

Script fileScript(const QByteArray& content, const QByteArray& lastModified, bool honourRanges) {
    return fileScript(ServedFile{content, lastModified, {}, honourRanges});
}

// Connections can arrive as soon as listener_ exists, and serve() uses the script, the lock and
// the list. They have to be built before listener_ and destroyed after it.
ScriptedHttpServer::ScriptedHttpServer(Script script)
    : script_(std::move(script)), listener_([this](int fd) { serve(fd); }) {}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QString ScriptedHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(listener_.port()).arg(path);
}

std::vector<Request> ScriptedHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedHttpServer::serve(int fd) {
    Connection connection(fd);
    QByteArray received;
    char buffer[4096];
    while (!received.contains("\r\n\r\n")) {
        pollfd p{fd, POLLIN, 0};
        // A client that sends nothing for 5 seconds is dropped, and without a complete head
        // nothing is recorded.
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) {
        ::close(fd);
        return;
    }
    Request request;
    // Keeps the line end of the last header, so each header can be searched for with "\r\n" on
    // both sides.
    request.head = received.left(end + 2);
    const QList<QByteArray> words = request.head.left(request.head.indexOf("\r\n")).split(' ');
    request.method = words.value(0);
    request.path = words.value(1);
    {
        // The index is taken under the same lock as the append, so it always equals the position
        // in requests(). The script runs after the lock is released, so slow replies do not block
        // other connections.
        std::lock_guard lock(mutex_);
        request.index = static_cast<int>(requests_.size());
        requests_.push_back(request);
    }
    script_(request, connection);
    // A script that did not end the connection itself gets an orderly close.
    if (connection.open())
        connection.fin();
}

QByteArray packed(const QByteArray& content, Packing packing) {
    z_stream z{};
    // 16 + the window bits: a gzip wrapper; the window bits alone: a zlib wrapper.
    const int windowBits = packing == Packing::Gzip ? 16 + MAX_WBITS : MAX_WBITS;
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound() gives the largest size the output can reach, so one deflate() call with
    // Z_FINISH is enough.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(content.size()))),
                   Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

QByteArray gzipWithOneByteChanged(const QByteArray& content, qsizetype at) {
    QByteArray changed = content;
    // XOR with a value other than zero always changes the byte, and the length stays the same.
    changed[at] = static_cast<char>(changed[at] ^ 0x5a);
    QByteArray gzip = packed(changed);
    // The trailer: CRC-32 and length of the content (least significant byte first).
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(content.constData()), static_cast<uInt>(content.size()));
    // The trailer is the last 8 bytes, the CRC first. It gets the CRC of the unchanged content, so
    // the unpacked data fails the check while its length still fits.
    for (int i = 0; i < 4; ++i)
        gzip[gzip.size() - 8 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    return gzip;
}

QByteArray gzipOfZeros(int mebibytes) {
    // Gzip members may follow one another and unpack as one stream, so one packed mebibyte is
    // repeated and 1024 of them make a gibibyte without ever holding it in memory.
    return packed(QByteArray(1 << 20, '\0')).repeated(mebibytes);
}

QByteArray fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// The same seed gives the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(int count, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(generator.bounded(256));
    return bytes;
}

} // namespace testing_http
