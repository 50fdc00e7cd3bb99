/*
 * Turns the bytes of a connection into a status, header fields and body bytes, whatever the sizes
 * of the pieces they come in. feed() loops over the current stage: line stages gather text in
 * line_ through takeLine() and act on each whole line, while body stages copy bytes straight
 * through. endOfHead() chooses the framing from the header fields, and connectionClosed() decides
 * from the stage whether a close ends the reply or cuts it short. A failure is a stage of its own,
 * which stops feed() until reset().
 */
#include "platform/net/HttpResponseParser.h"

#include <cstring>
#include <utility>

namespace net {

namespace {

bool isTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    // strchr also finds the null that ends the set, so a null byte has to be ruled out separately.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool isToken(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Optional whitespace (spaces and tabs) around a value.
QByteArray trimmedOws(QByteArrayView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return text.sliced(first, last - first).toByteArray();
}

// A decimal count of at most 18 digits (it then fits a qint64), or -1.
qint64 decimalCount(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A hexadecimal count of at most 15 digits (it then fits a qint64), or -1.
qint64 hexCount(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 15)
        return -1;
    qint64 n = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        n = n * 16 + digit;
    }
    return n;
}

// The comma-separated elements of every value of a field, without whitespace and empty elements.
QList<QByteArray> listElements(const QList<QByteArray>& values) {
    QList<QByteArray> elements;
    for (const QByteArray& value : values)
        for (const QByteArray& element : value.split(','))
            if (const QByteArray e = trimmedOws(element); !e.isEmpty())
                elements.append(e);
    return elements;
}

} // namespace

// ---- HeaderFields -------------------------------------------------------------------------------

void HeaderFields::append(const QByteArray& name, const QByteArray& value) {
    fields_.append(qMakePair(name, value));
}

bool HeaderFields::contains(QByteArrayView name) const {
    for (const auto& field : fields_)
        if (QByteArrayView(field.first).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> HeaderFields::values(QByteArrayView name) const {
    QList<QByteArray> found;
    for (const auto& field : fields_)
        if (QByteArrayView(field.first).compare(name, Qt::CaseInsensitive) == 0)
            found.append(field.second);
    return found;
}

QByteArray HeaderFields::value(QByteArrayView name) const {
    return values(name).join(", ");
}

QList<QByteArray> HeaderFields::elements(QByteArrayView name) const {
    return listElements(values(name));
}

// ---- ContentLength ------------------------------------------------------------------------------

ContentLength ContentLength::of(const HeaderFields& headers) {
    const QList<QByteArray> elements = headers.elements("Content-Length");
    if (elements.isEmpty())
        return {};
    for (const QByteArray& other : elements)
        if (other != elements[0])
            return {Kind::Unreadable, -1};
    QByteArrayView digits = elements[0];
    for (const char c : digits)
        if (c < '0' || c > '9')
            return {Kind::Unreadable, -1};
    // Leading zeros add nothing to the count.
    while (digits.size() > 1 && digits[0] == '0')
        digits = digits.sliced(1);
    // Every character is known to be a digit by now, so -1 can only mean more than 18 of them, as
    // in a 1 with 18 zeros.
    const qint64 bytes = decimalCount(digits);
    return bytes < 0 ? ContentLength{Kind::TooLarge, -1} : ContentLength{Kind::Bytes, bytes};
}

// ---- HttpResponseParser -------------------------------------------------------------------------

void HttpResponseParser::reset(bool headRequest) {
    headRequest_ = headRequest;
    stage_ = Stage::StatusLine;
    line_.clear();
    headBytes_ = trailerBytes_ = 0;
    headComplete_ = false;
    status_ = 0;
    reason_.clear();
    headers_.clear();
    framing_ = Framing::None;
    length_ = -1;
    remaining_ = bodyBytes_ = 0;
    error_.clear();
}

void HttpResponseParser::fail(const QString& why) {
    stage_ = Stage::Failed;
    error_ = why;
    line_.clear();
}

bool HttpResponseParser::takeLine(const char*& at, const char* end, qsizetype limit) {
    const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    const char* stop = newline ? newline : end;
    // Checked before anything is copied, against what is held plus what would be added, so line_
    // cannot outgrow the limit however small the pieces are. A CR counts towards it, the LF does
    // not.
    if (line_.size() + (stop - at) > limit) {
        fail(stage_ == Stage::ChunkDataEnd
                 ? QStringLiteral("A chunk of the body is longer than its size says")
             : stage_ == Stage::ChunkSizeLine ? QStringLiteral("A chunk-size line of the body is too long")
                                              : QStringLiteral("The reply's header lines are too long"));
        return false;
    }
    line_.append(at, stop - at);
    at = newline ? newline + 1 : end;
    if (!newline)
        return false;
    // Looked for in the gathered line, not in the new piece, because the CR may have come with an
    // earlier feed().
    if (line_.endsWith('\r'))
        line_.chop(1);
    return true;
}

void HttpResponseParser::feed(QByteArrayView bytes, QByteArray& body) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        switch (stage_) {
        case Stage::StatusLine:
        case Stage::HeaderLines: {
            if (!takeLine(at, end, kMaxHeadBytes - headBytes_))
                break;
            const QByteArray line = std::exchange(line_, {});
            // Two bytes are charged for the line end even when it was a bare LF, so that empty
            // lines use up the allowance too. The count runs on over interim replies, which bounds
            // how many can come before the final one.
            headBytes_ += line.size() + 2;
            if (stage_ == Stage::StatusLine)
                statusLine(line);
            else
                headerLine(line);
            break;
        }
        case Stage::LengthBody:
        case Stage::ChunkData: {
            // Copies no more than the body or chunk still lacks: with 5 bytes left and 8 at hand,
            // 5 go to `body` and 3 are left to the next stage.
            const qint64 n = qMin<qint64>(remaining_, end - at);
            body.append(at, n);
            at += n;
            remaining_ -= n;
            bodyBytes_ += n;
            // remaining_ is above 0 whenever these stages are entered, because a length of 0 goes
            // straight to Done and a zero-size chunk to the trailer lines.
            if (remaining_ == 0)
                stage_ = stage_ == Stage::LengthBody ? Stage::Done : Stage::ChunkDataEnd;
            break;
        }
        case Stage::UntilCloseBody:
            body.append(at, end - at);
            bodyBytes_ += end - at;
            at = end;
            break;
        case Stage::ChunkSizeLine:
            if (takeLine(at, end, kMaxChunkLineBytes))
                chunkSizeLine(std::exchange(line_, {}));
            break;
        case Stage::ChunkDataEnd:
            // Only the line end may follow a chunk's data (a lone CR is held until its LF comes).
            if (takeLine(at, end, 1)) {
                // The limit of 1 lets a lone CR through, but also one stray byte. takeLine() has
                // dropped the CR, so anything still in the line is such a byte.
                if (!std::exchange(line_, {}).isEmpty())
                    fail(QStringLiteral("A chunk of the body is longer than its size says"));
                else
                    stage_ = Stage::ChunkSizeLine;
            }
            break;
        case Stage::TrailerLines:
            if (takeLine(at, end, kMaxTrailerBytes - trailerBytes_)) {
                const QByteArray line = std::exchange(line_, {});
                trailerBytes_ += line.size() + 2;
                if (line.isEmpty())
                    stage_ = Stage::Done; // trailer fields are read past, never merged into the headers
            } else if (stage_ == Stage::Failed) {
                // Replaces the message about header lines that takeLine() has just set. A false
                // return without a failure only means that the line is not whole yet.
                error_ = QStringLiteral("The trailer fields of the body are too long");
            }
            break;
        case Stage::Done:
        case Stage::Failed:
            return;
        }
    }
}

void HttpResponseParser::statusLine(const QByteArray& line) {
    if (line.isEmpty())
        return; // stray line ends before a status line are passed over
    // HTTP/1.x SP three digits [SP reason]
    const bool form = line.size() >= 12 && line.startsWith("HTTP/1.") && line[7] >= '0' && line[7] <= '9' &&
                      line[8] == ' ' && (line.size() == 12 || line[12] == ' ');
    // In "HTTP/1.1 200 OK" the digits stand at 9 to 11 and the reason starts at 13. decimalCount()
    // gives -1 for a non-digit, so the one test below covers a wrong form, a bad number and a
    // status such as 099.
    const qint64 status = form ? decimalCount(QByteArrayView(line).sliced(9, 3)) : -1;
    if (status < 100 || status > 999) {
        fail(QStringLiteral("The server did not answer with an HTTP/1 status line"));
        return;
    }
    status_ = static_cast<int>(status);
    reason_ = line.size() > 13 ? trimmedOws(QByteArrayView(line).sliced(13)) : QByteArray();
    // Drops the fields of an interim reply, which would otherwise mix with those of the final one.
    headers_.clear();
    stage_ = Stage::HeaderLines;
}

void HttpResponseParser::headerLine(const QByteArray& line) {
    if (line.isEmpty()) {
        endOfHead();
        return;
    }
    if (line[0] == ' ' || line[0] == '\t') {
        // A folded line continues the value of the field before it.
        if (headers_.fields_.isEmpty()) {
            fail(QStringLiteral("The reply's header lines cannot be read"));
            return;
        }
        QByteArray& value = headers_.fields_.last().second;
        const QByteArray more = trimmedOws(line);
        // The parts are joined by one space whatever the fold held: "a" continued by a tab, a
        // space and "b" gives "a b". A blank continuation adds nothing.
        if (!more.isEmpty())
            value += (value.isEmpty() ? "" : " ") + more;
        return;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
    // A space before the colon makes the name no token and fails the reply. A missing or leading
    // colon gives an empty name, which is refused as well, so `colon` is a real position further
    // down.
    if (!isToken(name)) {
        fail(QStringLiteral("The reply's header lines cannot be read"));
        return;
    }
    headers_.append(name, trimmedOws(QByteArrayView(line).sliced(colon + 1)));
}

void HttpResponseParser::endOfHead() {
    if (status_ < 200) {
        // After 101 the bytes belong to another protocol, so no final reply can be waited for as
        // with the other 1xx statuses.
        if (status_ == 101) {
            fail(QStringLiteral("The server switched to another protocol"));
            return;
        }
        stage_ = Stage::StatusLine; // an interim reply: the final one follows
        return;
    }
    // Set before the framing is chosen, so it stays true when an unusable coding or length fails
    // the reply below; the status and fields can still be read then.
    headComplete_ = true;
    if (headRequest_ || status_ == 204 || status_ == 304) {
        framing_ = Framing::None;
        stage_ = Stage::Done;
        return;
    }
    QList<QByteArray> codings;
    for (const QByteArray& coding : headers_.elements("Transfer-Encoding"))
        if (coding.compare("identity", Qt::CaseInsensitive) != 0)
            codings.append(coding);
    if (!codings.isEmpty()) {
        // The length, if any, is overridden by the coding.
        if (codings.size() != 1 || codings[0].compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(QStringLiteral("The reply's transfer coding \"%1\" is not supported")
                     .arg(QString::fromLatin1(codings.join(", "))));
            return;
        }
        framing_ = Framing::Chunked;
        stage_ = Stage::ChunkSizeLine;
        return;
    }
    const ContentLength length = ContentLength::of(headers_);
    if (length.kind != ContentLength::Kind::Absent) {
        // A length that is given but unusable fails the reply instead of falling back to reading
        // until the close, where a body cut short would pass as complete.
        if (length.kind != ContentLength::Kind::Bytes) {
            fail(QStringLiteral("The reply's length \"%1\" cannot be read")
                     .arg(QString::fromLatin1(headers_.value("Content-Length"))));
            return;
        }
        framing_ = Framing::Length;
        length_ = remaining_ = length.bytes;
        stage_ = length.bytes == 0 ? Stage::Done : Stage::LengthBody;
        return;
    }
    framing_ = Framing::UntilClose;
    stage_ = Stage::UntilCloseBody;
}

void HttpResponseParser::chunkSizeLine(const QByteArray& line) {
    // chunk-size [; extensions]: the extensions are read past.
    const qsizetype semicolon = line.indexOf(';');
    // Space around the digits is passed over: "1a ;x=y" gives 26. An empty size is refused by
    // hexCount(), so a blank line is an error and not the last chunk.
    const qint64 size = hexCount(trimmedOws(semicolon >= 0 ? line.left(semicolon) : line));
    if (size < 0) {
        fail(QStringLiteral("A chunk-size line of the body cannot be read"));
        return;
    }
    if (size == 0) {
        stage_ = Stage::TrailerLines;
        return;
    }
    remaining_ = size;
    stage_ = Stage::ChunkData;
}

void HttpResponseParser::connectionClosed() {
    switch (stage_) {
    case Stage::Done:
    case Stage::Failed:
        return;
    case Stage::UntilCloseBody:
        stage_ = Stage::Done;
        return;
    case Stage::StatusLine:
    case Stage::HeaderLines:
        // Both are empty only if no byte has come: whole lines are counted in headBytes_, an
        // unfinished one is held in line_.
        fail(headBytes_ == 0 && line_.isEmpty()
                 ? QStringLiteral("The server closed the connection without answering")
                 : QStringLiteral("The connection closed before the reply's headers were complete"));
        return;
    case Stage::LengthBody:
        fail(QStringLiteral("The connection closed after %1 of the %2 bytes of the body")
                 .arg(bodyBytes_)
                 .arg(length_));
        return;
    // Even with all chunk data in, the close is a failure until the empty line after the trailer
    // fields has been read, since only that line proves the body whole.
    case Stage::ChunkSizeLine:
    case Stage::ChunkData:
    case Stage::ChunkDataEnd:
    case Stage::TrailerLines:
        fail(QStringLiteral("The connection closed before the end of the chunked body (after %1 bytes)")
                 .arg(bodyBytes_));
        return;
    }
}

} // namespace net
