// The reader of HTTP/1.1 replies on its own: framing by length, by chunks and by the close, replies
// cut at every byte, fed in every split, and header fields read as a server may send them.

#include "platform/net/HttpResponseParser.h"

#include <cctype>
#include <gtest/gtest.h>

using net::HttpResponseParser;

namespace {

// What a single run of the parser left behind. complete and failed are separate flags because both
// are false while the reply is merely unfinished, for instance when a body that runs until the
// close has not seen the close yet.
struct Outcome {
    bool headComplete = false;
    bool complete = false;
    bool failed = false;
    QByteArray body;
};

// Feeds `bytes` in pieces cut at `splits` (ascending offsets), then the close when asked.
Outcome parse(const QByteArray& bytes, const std::vector<qsizetype>& splits = {}, bool close = false,
              bool head = false) {
    // With head true the parser treats the bytes as the answer to a HEAD request, so the headers
    // end the reply whatever length they announce.
    HttpResponseParser parser(head);
    Outcome out;
    qsizetype at = 0;
    for (const qsizetype split : splits) {
        // Each offset counts from the start of bytes, so the piece runs from the previous offset
        // to this one. Offsets must ascend and stay within bytes, as sliced() requires a valid
        // range. The same out.body goes into each call, so the pieces of the body have to add up
        // there.
        parser.feed(QByteArrayView(bytes).sliced(at, split - at), out.body);
        at = split;
    }
    // The rest after the last split. Without splits this is the whole input in one call.
    parser.feed(QByteArrayView(bytes).sliced(at), out.body);
    if (close)
        parser.connectionClosed();
    out.headComplete = parser.headComplete();
    out.complete = parser.complete();
    out.failed = parser.failed();
    return out;
}

const QByteArray kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// A chunked body with the forms servers use: extensions, upper-case sizes, a bare LF, trailers.
// `offsets` gets, for each byte of the encoding, how many body bytes precede it.
QByteArray chunkedForms(const QByteArray& body, std::vector<qsizetype>* offsets = nullptr) {
    const std::vector<QByteArray> sizeLines = {"1F4;name=value\r\n", "12C\r\n", "1  \n", "FF ; x\r\n"};
    QByteArray out = kChunkedHead;
    // No body byte precedes any byte of the head, so its entries are zero. From here on, whatever
    // is added to out gets the same number of entries in before, which keeps before[k] valid for
    // each offset k in the encoding.
    std::vector<qsizetype> before(static_cast<size_t>(out.size()), 0);
    qsizetype at = 0;
    for (const QByteArray& line : sizeLines) {
        qsizetype digits = 0;
        // The size ends at the first character that is not a hex digit: ';', a space or the CR.
        // "1F4;name=value" gives three digits and so 500.
        while (std::isxdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        const qsizetype size = line.left(digits).toLongLong(nullptr, 16);
        const QByteArray data = body.mid(at, size);
        out += line;
        // A size line adds nothing to the body, so each of its bytes has the same count as the
        // first data byte that follows.
        before.insert(before.end(), static_cast<size_t>(line.size()), at);
        for (qsizetype i = 0; i < data.size(); ++i)
            before.push_back(at + i);
        out += data;
        at += data.size();
        out += "\r\n";
        // The CRLF closing a chunk comes after its data, so at has already moved on: 500 for the
        // first chunk, 800 for the second.
        before.insert(before.end(), 2, at);
    }
    const QByteArray tail = "0\r\nX-Checksum: 1\r\n\r\n";
    out += tail;
    before.insert(before.end(), static_cast<size_t>(tail.size()), at);
    // The sizes are fixed at 500 + 300 + 1 + 255 = 1056, so the caller's body must have exactly
    // that length. A shorter one would leave a chunk with less data than its size line promises.
    EXPECT_EQ(at, body.size());
    if (offsets)
        *offsets = before;
    return out;
}

// A repeatable pattern of n bytes. 7 and the prime 251 share no factor, so each run of 251 bytes
// holds every value from 0 to 250 once: LF at index 1, CR at 109, zero at 143. A parser that
// looked for line ends inside chunk data would stumble over them.
QByteArray someBody(int n) {
    QByteArray body(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        body[i] = static_cast<char>((i * 7 + 3) % 251); // line ends and zeros included
    return body;
}

} // namespace

TEST(HttpResponseParserTest, AChunkedBodyCutAtAnyByteFailsWithExactlyTheBodyBeforeTheCut) {
    const QByteArray body = someBody(500 + 300 + 1 + 255);
    std::vector<qsizetype> before;
    const QByteArray reply = chunkedForms(body, &before);
    const qsizetype bodyStart = kChunkedHead.size();
    // The loop stops one byte short of the full reply, so even a missing final LF has to count as
    // a broken reply. Cut 0 covers a connection that closes without sending anything.
    for (qsizetype cut = 0; cut < reply.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(reply.size()));
        const Outcome out = parse(reply.left(cut), {}, /*close=*/true);
        ASSERT_TRUE(out.failed);
        ASSERT_FALSE(out.complete);
        ASSERT_EQ(out.headComplete, cut >= bodyStart);
        ASSERT_EQ(out.body, body.left(cut >= bodyStart ? before[static_cast<size_t>(cut)] : 0));
    }
    // The close after a finished reply must not turn success into failure.
    const Outcome whole = parse(reply, {}, /*close=*/true);
    EXPECT_TRUE(whole.complete);
    EXPECT_FALSE(whole.failed);
    EXPECT_EQ(whole.body, body);
}

TEST(HttpResponseParserTest, AnyWayOfSplittingTheBytesGivesTheSameBody) {
    const QByteArray body = someBody(1056);
    const QByteArray reply = chunkedForms(body);
    for (qsizetype split = 1; split < reply.size(); ++split) {
        // No close is given, so the zero chunk and the blank line after the trailer must finish
        // the reply by themselves.
        const Outcome out = parse(reply, {split});
        ASSERT_TRUE(out.complete) << "split at " << split;
        ASSERT_EQ(out.body, body) << "split at " << split;
    }
    // Cuts at 1 to size - 1 feed the reply one byte at a time, so parser state has to survive
    // between any two bytes, including the CR and LF of one line end.
    std::vector<qsizetype> everyByte;
    for (qsizetype i = 1; i < reply.size(); ++i)
        everyByte.push_back(i);
    const Outcome out = parse(reply, everyByte);
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(out.body, body);
}

TEST(HttpResponseParserTest, ALengthBodyEndsAtItsLengthAndAnEarlierCloseFails) {
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789extra";
    const Outcome whole = parse(reply);
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.body, "0123456789") << "bytes after the end are not body";
    // The 5 bytes of "extra" are left out of the range, so the longest cut holds 9 of the 10 body
    // bytes and still fails.
    for (qsizetype cut = 0; cut < reply.size() - 5; ++cut) {
        const Outcome out = parse(reply.left(cut), {}, /*close=*/true);
        EXPECT_TRUE(out.failed) << cut;
    }
    // With neither a length nor chunks, the close is the only end of the body, so here it means
    // success.
    const Outcome until = parse("HTTP/1.0 200 OK\r\n\r\nall of it", {}, /*close=*/true);
    EXPECT_TRUE(until.complete);
    EXPECT_EQ(until.body, "all of it");
    EXPECT_FALSE(parse("HTTP/1.0 200 OK\r\n\r\nall of it").complete) << "the close has not come yet";
}

TEST(HttpResponseParserTest, RepliesWithoutABodyEndAtTheirHeaders) {
    struct Case {
        QByteArray reply;
        bool headRequest;
    };
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 2500\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"HTTP/1.1 204 No Content\r\n\r\n", false},
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
         "HTTP/1.1 204 No Content\r\n\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        HttpResponseParser parser(c.headRequest);
        QByteArray body;
        parser.feed(c.reply, body);
        EXPECT_TRUE(parser.complete());
        EXPECT_TRUE(body.isEmpty());
        // The 100 and 103 replies must be passed over until the final 204. Stopping at an interim
        // reply would leave a status below 200.
        EXPECT_GE(parser.status(), 200);
        EXPECT_FALSE(parser.headers().contains("Link")) << "interim headers are not the reply's";
    }
}

TEST(HttpResponseParserTest, HeaderFieldsAreFoundWithoutCaseFoldedAndJoined) {
    HttpResponseParser parser;
    QByteArray body;
    parser.feed("HTTP/1.1 206 Partial Content\r\n"
                "content-RANGE:bytes 0-1/2 \r\n"
                "X-Folded: first\r\n"
                " \t second\r\n"
                "X-Twice: a\r\n"
                "x-twice: b\r\n"
                "X-Empty:\r\n"
                "Content-Length: 2\r\n"
                "\r\n"
                "ab",
                body);
    ASSERT_TRUE(parser.complete());
    EXPECT_EQ(parser.status(), 206);
    EXPECT_EQ(parser.reason(), "Partial Content");
    EXPECT_EQ(parser.headers().value("Content-Range"), "bytes 0-1/2");
    // A folded line joins the one before it with a single space in place of the line end and the
    // leading blanks. A repeated field is joined with a comma and a space, in the order sent.
    EXPECT_EQ(parser.headers().value("x-folded"), "first second");
    EXPECT_EQ(parser.headers().value("X-TWICE"), "a, b");
    // A field with an empty value is still present, unlike one that was never sent.
    EXPECT_TRUE(parser.headers().contains("x-empty"));
    EXPECT_FALSE(parser.headers().contains("X-Absent"));
    EXPECT_EQ(body, "ab");
}

TEST(HttpResponseParserTest, FramingThatCannotBeTrustedFailsTheBody) {
    struct Case {
        QByteArray reply;
        bool headComplete; // the reply's headers can still be read
    };
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nabcdef", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nabc", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, identity, gzip\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-3\r\nabc\r\n0\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(5000, '0'), true},
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", false},
        {"HTTP/2 200\r\n\r\n", false},
        {"ICY 200 OK\r\n\r\n", false},
        {"HTTP/1.1 2000 OK\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\n folded first\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(HttpResponseParser::kMaxHeadBytes, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.left(80).toStdString());
        HttpResponseParser parser;
        QByteArray body;
        // No close follows, so the bytes alone must cause the failure. In the case of 5000 zeros
        // the size line never ends, so its length needs a limit. The chunk size of sixteen hex
        // digits is 2^60, which would fit a qint64 and is refused all the same.
        parser.feed(c.reply, body);
        EXPECT_TRUE(parser.failed());
        EXPECT_FALSE(parser.errorText().isEmpty());
        EXPECT_EQ(parser.headComplete(), c.headComplete);
        EXPECT_FALSE(parser.complete());
    }
    // A chunked coding overrides a length; the same length given twice is one length.
    for (const QByteArray& reply :
         {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: "
                     "Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"),
          QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc")}) {
        // Waiting for 99 bytes would leave the first reply incomplete, as its chunks carry only 3.
        const Outcome out = parse(reply);
        EXPECT_TRUE(out.complete);
        EXPECT_EQ(out.body, "abc");
    }
}

// One reading of a length for every reader: digits only, the same count however often it is sent.
TEST(HttpResponseParserTest, ALengthIsOneCountOfDigits) {
    using Kind = net::ContentLength::Kind;
    struct Case {
        QList<QByteArray> fields;
        Kind kind;
        // The count when kind is Bytes, otherwise -1, so a refused length cannot pass for a real
        // one.
        qint64 bytes;
    };
    // Repeats are tried both as separate fields and as one comma list. Size is judged by value and
    // not by the number of digits: 2500 behind a long run of zeros is accepted, while twenty nines
    // exceed a qint64 and give TooLarge.
    const std::vector<Case> cases = {
        {{}, Kind::Absent, -1},
        {{"2500"}, Kind::Bytes, 2500},
        {{"2500", "2500"}, Kind::Bytes, 2500},
        {{"2500, 2500"}, Kind::Bytes, 2500},
        {{"000000000000000000000002500"}, Kind::Bytes, 2500},
        {{"999999999999999999"}, Kind::Bytes, 999999999999999999},
        {{"99999999999999999999"}, Kind::TooLarge, -1},
        {{"2500", "2400"}, Kind::Unreadable, -1},
        {{"+100000"}, Kind::Unreadable, -1},
        {{"-5"}, Kind::Unreadable, -1},
        {{"1e3"}, Kind::Unreadable, -1},
        {{"many"}, Kind::Unreadable, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(" | ").toStdString());
        net::HeaderFields headers;
        for (const QByteArray& field : c.fields)
            headers.append("Content-Length", field);
        const net::ContentLength length = net::ContentLength::of(headers);
        EXPECT_EQ(length.kind, c.kind);
        EXPECT_EQ(length.bytes, c.bytes);
    }
}
