#pragma once
// Reads one HTTP/1.x response from the bytes of a connection, as they come: the status line, the
// header fields, then the body, framed (in this order of precedence) by
//   nothing at all        the reply to a HEAD request, and statuses 204 and 304;
//   Transfer-Encoding     "chunked" as the only coding: the body ends only at the zero-size chunk and
//                         the empty line after its trailer fields; any other coding is refused;
//   Content-Length        exactly that many bytes (ContentLength); a length that cannot be read or
//                         is too large is refused;
//   the connection's end  when neither is given.
// Interim replies (1xx) are skipped. A close of the connection before the body's end is a failure,
// never an end, unless the body is framed by that close. Pure: no sockets, no signals.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace net {

// Header fields in the order they came. Names are matched without regard to case; a field sent more
// than once reads as its values joined by ", ".
class HeaderFields {
public:
    void append(const QByteArray& name, const QByteArray& value);
    void clear() { fields_.clear(); }
    bool contains(QByteArrayView name) const;
    QByteArray value(QByteArrayView name) const;
    QList<QByteArray> values(QByteArrayView name) const;
    // The comma-separated elements of every value of a list field, without whitespace and empty
    // elements.
    QList<QByteArray> elements(QByteArrayView name) const;
    bool isEmpty() const { return fields_.isEmpty(); }

private:
    friend class HttpResponseParser;
    QList<QPair<QByteArray, QByteArray>> fields_;
};

// What a reply's Content-Length fields say, read once for every reader of a reply: the framing of
// its body and the size a download expects. The value is one count of decimal digits (nothing else,
// not even a sign); the same count repeated, in one field or in several, is that count; counts that
// differ, or anything that is not such a count, cannot be read.
struct ContentLength {
    enum class Kind {
        Absent,     // no Content-Length field
        Bytes,      // `bytes` holds the count
        TooLarge,   // a count of more than 18 digits (after leading zeros)
        Unreadable, // anything else
    };
    Kind kind = Kind::Absent;
    qint64 bytes = -1;

    static ContentLength of(const HeaderFields& headers);
};

class HttpResponseParser {
public:
    enum class Framing { None, Chunked, Length, UntilClose };

    // Limits on what a reply may send besides its body.
    static constexpr qsizetype kMaxHeadBytes = 128 * 1024; // status line and header fields
    static constexpr qsizetype kMaxChunkLineBytes = 4096;  // a chunk-size line with its extensions
    static constexpr qsizetype kMaxTrailerBytes = 64 * 1024;

    // Starts a new response. The reply to a HEAD request has no body whatever its headers say.
    explicit HttpResponseParser(bool headRequest = false) { reset(headRequest); }
    void reset(bool headRequest);

    // Takes the next bytes of the connection. The body's own bytes (without the chunk framing) are
    // appended to `body`. Bytes after the end of the response are ignored.
    void feed(QByteArrayView bytes, QByteArray& body);
    // The connection ended after the bytes fed so far: the end of a body framed by the close, and a
    // failure anywhere else before the response is complete.
    void connectionClosed();

    // The final (non-1xx) status line and header fields have arrived; status(), reason(), headers()
    // and framing() are set.
    bool headComplete() const { return headComplete_; }
    // The whole response has arrived.
    bool complete() const { return stage_ == Stage::Done; }
    // The response cannot be read further (malformed, or cut short); errorText() says why. A failure
    // after headComplete() concerns the body: the bytes appended to `body` so far are good.
    bool failed() const { return stage_ == Stage::Failed; }
    QString errorText() const { return error_; }

    int status() const { return status_; }
    QByteArray reason() const { return reason_; }
    const HeaderFields& headers() const { return headers_; }
    Framing framing() const { return framing_; }
    qint64 contentLength() const { return length_; } // the length given, or -1
    qint64 bodyBytes() const { return bodyBytes_; }  // body bytes taken so far

private:
    enum class Stage {
        StatusLine,
        HeaderLines,
        LengthBody,
        UntilCloseBody,
        ChunkSizeLine,
        ChunkData,
        ChunkDataEnd,
        TrailerLines,
        Done,
        Failed
    };

    // Takes bytes up to the next line end into line_; true once the line is whole (without its CR LF
    // or bare LF). Fails the response when the line grows beyond `limit`.
    bool takeLine(const char*& at, const char* end, qsizetype limit);
    void statusLine(const QByteArray& line);
    void headerLine(const QByteArray& line);
    void endOfHead();
    void chunkSizeLine(const QByteArray& line);
    void fail(const QString& why);

    bool headRequest_ = false;
    Stage stage_ = Stage::StatusLine;
    QByteArray line_;
    qsizetype headBytes_ = 0;
    qsizetype trailerBytes_ = 0;
    bool headComplete_ = false;
    int status_ = 0;
    QByteArray reason_;
    HeaderFields headers_;
    Framing framing_ = Framing::None;
    qint64 length_ = -1;
    qint64 remaining_ = 0; // bytes left in the body (Length) or in the current chunk
    qint64 bodyBytes_ = 0;
    QString error_;
};

} // namespace net
