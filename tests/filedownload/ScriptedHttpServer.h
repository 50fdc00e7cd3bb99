#pragma once
// A scripted HTTP server on 127.0.0.1 for the download tests: each connection runs a script that
// sees the request and answers with exact bytes, pauses, an orderly close (FIN) or a reset (RST).
// Connections are served on threads of their own; every request is recorded.

#include "tests/filedownload/LoopbackListener.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace testing_http {

struct Request {
    QByteArray head;   // request line and header lines, each ended by CR LF, without the empty line
    QByteArray method; // "GET", "HEAD"
    QByteArray path;
    int index = 0;                                   // 0 for the first request the server saw
    QByteArray header(const QByteArray& name) const; // value of a header, empty when absent
};

class Connection {
public:
    explicit Connection(int fd) : fd_(fd) {}
    void send(const QByteArray& bytes);
    void pause(int milliseconds);
    void fin(); // orderly close
    void rst(); // close with a reset, once the client has received every byte sent
    bool open() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    int fd_;
};

using Script = std::function<void(const Request&, Connection&)>;

// A response head: status line, the given headers, "Connection: close", the empty line.
QByteArray responseHead(int status, const QList<QPair<QByteArray, QByteArray>>& headers = {});

// One version of a file as a static file server serves it.
struct ServedFile {
    QByteArray content;
    QByteArray lastModified;   // "Last-Modified" when not empty
    QByteArray etag;           // "ETag" when not empty (with its quotes)
    bool honourRanges = true;  // "Range: bytes=N-" is answered with 206, else with the whole file
    bool honourIfRange = true; // a range whose "If-Range" names another version gets the whole file
};

// A script that serves the file at every path: HEAD and GET, byte ranges as the file says, and its
// validators with every answer.
Script fileScript(const ServedFile& file);
Script fileScript(const QByteArray& content, const QByteArray& lastModified = {}, bool honourRanges = true);

class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    quint16 port() const { return listener_.port(); }
    QString url(const QString& path = QStringLiteral("/file.bin")) const;
    std::vector<Request> requests() const;

private:
    void serve(int fd);

    Script script_;
    mutable std::mutex mutex_; // guards requests_
    std::vector<Request> requests_;
    LoopbackListener listener_; // last: its connections end before the members above
};

// `content` packed as a server packs a body: in the gzip format (one member) or in the zlib format
// that the "deflate" coding names.
enum class Packing { Gzip, Deflate };
QByteArray packed(const QByteArray& content, Packing packing = Packing::Gzip);
// A gzip member of `content` with its byte at `at` changed, keeping the check and length of the
// content as it is: the same length, every byte but one unpacked, and a check that fails.
QByteArray gzipWithOneByteChanged(const QByteArray& content, qsizetype at);
// Gzip members that unpack to `mebibytes` MiB of zeros, about a kilobyte each.
QByteArray gzipOfZeros(int mebibytes);

// SHA-256 of a file's bytes in hex; empty when it cannot be read.
QByteArray fileSha256(const QString& path);
QByteArray randomBytes(int count, quint32 seed);

} // namespace testing_http
