// The HTTP transfer against the scripted server on 127.0.0.1 (and a TLS front for https): bodies cut
// at chosen places, what a request carries, redirects, the time limit, a slow reader, credentials
// and certificates.

#include "platform/net/HttpTransfer.h"

#include "tests/filedownload/ScriptedHttpServer.h"
#include "tests/filedownload/TlsFront.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <QElapsedTimer>
#include <QSslSocket>
#include <QTest>
#include <sys/socket.h>
#include <vector>

using namespace testing_http;
using net::HttpTransfer;

namespace {

// What one request brought.
struct Outcome {
    QList<int> states; // stateChanged values in order
    QByteArray body;   // every piece handed out
    bool ended = false;
    bool failed = false;
    QString error;
    int status = 0;
};

// Runs one request to its end, reading the body in pieces as the download does: whenever the
// transfer says more has come.
Outcome runTransfer(HttpTransfer& transfer, const QString& url, const QByteArray& verb = "GET",
                    const QByteArray& extraHeaders = {}, int timeoutMs = 15000) {
    Outcome run;
    auto drain = [&] {
        for (QByteArray piece; !(piece = transfer.readPiece(1024)).isEmpty();)
            run.body += piece;
    };
    const auto a = QObject::connect(&transfer, &HttpTransfer::stateChanged, [&](int state) {
        run.states << state;
        if (state == HttpTransfer::ResponseReceived)
            drain();
    });
    const auto b = QObject::connect(&transfer, &HttpTransfer::bodyReadable, drain);
    transfer.execute(url, verb, extraHeaders);
    EXPECT_TRUE(run.states.isEmpty()) << "nothing is notified from inside execute()";
    const bool ended = QTest::qWaitFor(
        [&] {
            return run.states.contains(HttpTransfer::RequestFailed) ||
                   (run.states.contains(HttpTransfer::ResponseReceived) && transfer.bodyEnded());
        },
        timeoutMs);
    EXPECT_TRUE(ended) << "the request did not end in time";
    QObject::disconnect(a);
    QObject::disconnect(b);
    run.ended = transfer.bodyEnded();
    run.failed = transfer.failed();
    run.error = transfer.errorText();
    run.status = transfer.statusCode();
    return run;
}

// Chunked coding of `body` in chunks of `size` bytes, with the zero-size chunk at the end.
QByteArray chunked(const QByteArray& body, int size) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += size) {
        const QByteArray part = body.mid(at, size);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

const QByteArray kChunkedHead = responseHead(200, {{"Transfer-Encoding", "chunked"}});

// Keeps the connection open until the client closes it (or `limitMs` passes): a reply that the
// client ends by itself ends while the server still holds the connection.
void holdUntilClientCloses(Connection& c, int limitMs = 20000) {
    char buffer[256];
    pollfd p{c.fd(), POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0 && ::recv(c.fd(), buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

} // namespace

// ---- Bodies cut short ---------------------------------------------------------------------------

// 1800 bytes in three chunks of 600: "258\r\n" + 600 bytes + "\r\n", three times (607 bytes each),
// then "0\r\n\r\n". Each cut keeps the first `encodedBytes` of that encoding.
struct ChunkCut {
    const char* name;
    qsizetype encodedBytes;
    qsizetype bodyBytes; // body bytes before the cut
};

class ChunkedCutTest : public ::testing::TestWithParam<std::tuple<ChunkCut, bool>> {};

TEST_P(ChunkedCutTest, FailsTheBodyAfterHandingOutExactlyTheBytesBeforeTheCut) {
    const auto& [cut, pauseBeforeClose] = GetParam();
    const QByteArray content = randomBytes(1800, 51);
    const QByteArray encoded = chunked(content, 600);
    ASSERT_EQ(encoded.size(), 3 * 607 + 5);
    ScriptedHttpServer server([&](const Request&, Connection& c) {
        c.send(kChunkedHead + encoded.left(cut.encodedBytes));
        if (pauseBeforeClose)
            c.pause(150); // the bytes are read before the close is seen
        c.fin();
    });
    HttpTransfer transfer;
    const Outcome run = runTransfer(transfer, server.url());
    EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.failed) << "a cut chunked body is never complete";
    EXPECT_FALSE(transfer.bodyComplete());
    EXPECT_TRUE(run.error.contains(QLatin1String("chunked"))) << run.error.toStdString();
    EXPECT_EQ(run.body, content.left(cut.bodyBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ChunkedCutTest,
    ::testing::Combine(::testing::Values(ChunkCut{"BeforeTheFirstChunk", 0, 0},
                                         ChunkCut{"InsideTheFirstSizeLine", 2, 0},
                                         ChunkCut{"InsideChunkData", 607 + 5 + 100, 700},
                                         ChunkCut{"InsideAChunkSizeLine", 607 + 2, 600},
                                         ChunkCut{"BetweenChunkDataAndItsLineEnd", 607 + 5 + 600, 1200},
                                         ChunkCut{"InsideTheLineEndAfterChunkData", 607 + 5 + 600 + 1, 1200},
                                         ChunkCut{"RightBeforeTheZeroChunk", 3 * 607, 1800},
                                         ChunkCut{"InsideTheZeroChunkLine", 3 * 607 + 2, 1800},
                                         ChunkCut{"BeforeTheEmptyLineAfterTheZeroChunk", 3 * 607 + 3, 1800},
                                         ChunkCut{"InsideTheEmptyLineAfterTheZeroChunk", 3 * 607 + 4, 1800}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_PauseThenClose" : "_CloseAtOnce");
    });

TEST(HttpTransferTest, WholeBodiesCompleteByLengthByChunksAndByTheClose) {
    const QByteArray content = randomBytes(5000, 52);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/length") {
            c.send(responseHead(200, {{"Content-Length", "5000"}}) + content.left(3000));
            c.pause(50);
            c.send(content.mid(3000));
            holdUntilClientCloses(c); // ends by its length, not by the close
        } else if (r.path == "/chunked") {
            c.send("HTTP/1.1 200 OK\r\nTRANSFER-encoding:  chunked\r\n\r\n" +
                   chunked(content, 999).left(2000));
            c.pause(50);
            c.send(chunked(content, 999).mid(2000));
            holdUntilClientCloses(c); // ends at its zero chunk, not by the close
        } else {
            c.send("HTTP/1.0 200 OK\r\n\r\n" + content);
        }
    });
    for (const char* path : {"/length", "/chunked", "/closed"}) {
        SCOPED_TRACE(path);
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url(QString::fromLatin1(path)), "GET", {}, 8000);
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
        EXPECT_TRUE(transfer.bodyComplete());
        EXPECT_FALSE(run.failed) << run.error.toStdString();
        EXPECT_FALSE(transfer.stillExecuting());
        EXPECT_EQ(run.body, content);
    }
}

// How the server ends a body: a length one byte short and then an orderly close, or a reset (after
// the whole length, or the whole of a body framed by the close). Only a body framed by the close
// and ended by an orderly close is whole; every byte before the end is handed out either way.
TEST(HttpTransferTest, ABodyCutShortOrEndedByAResetFailsAndOnlyAnOrderlyCloseEndsABodyFramedByIt) {
    const QByteArray content = randomBytes(3000, 53);
    struct Case {
        const char* path;
        bool complete;
    };
    const std::vector<Case> cases = {{"/length-short-closed", false},
                                     {"/length-short-reset", false},
                                     {"/until-close-reset", false},
                                     {"/until-close-closed", true}};
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path.startsWith("/length"))
            c.send(responseHead(200, {{"Content-Length", "3000"}}) + content.left(2999));
        else
            c.send(responseHead(200) + content);
        c.pause(100);
        if (r.path.endsWith("reset"))
            c.rst();
        else
            c.fin();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url(QString::fromLatin1(c.path)));
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
        EXPECT_EQ(run.failed, !c.complete) << run.error.toStdString();
        EXPECT_EQ(transfer.bodyComplete(), c.complete);
        EXPECT_TRUE(content.startsWith(run.body));
        EXPECT_GE(run.body.size(), 2999) << "every byte that came before the end is kept";
    }
}

// ---- Content codings ----------------------------------------------------------------------------

// A server that packs its reply though the request asked for the file as it is: a whole reply in gzip
// (one member or several) or deflate is handed out unpacked, and is complete only when its packed
// stream ended whole where its framing ended; anything else fails, keeping only unpacked bytes of
// the file. A coding that cannot be unpacked, and a part of the file in any coding, fail at once.
TEST(HttpTransferTest, APackedWholeReplyIsHandedOutUnpackedAndCompleteOnlyWhenItsStreamEnded) {
    const QByteArray content = randomBytes(3000, 54).repeated(20);
    const QByteArray large = randomBytes(1000, 55).repeated(4000); // 4 MB that pack to a few kilobytes
    const QByteArray gzip = packed(content);
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    auto withLength = [](const QByteArray& coding, const QByteArray& body, int status = 200,
                         Headers more = {}) {
        return responseHead(status, Headers{{"Content-Encoding", coding},
                                            {"Content-Length", QByteArray::number(body.size())}} +
                                        more) +
               body;
    };
    struct Case {
        const char* name;
        QByteArray reply; // sent whole, then the server closes
        QByteArray file;  // what the body unpacks to
        bool complete;
        bool nothingHandedOut; // the body fails before any of it is handed out
    };
    QByteArray corruptCheck = gzip;
    corruptCheck[corruptCheck.size() - 6] = static_cast<char>(corruptCheck[corruptCheck.size() - 6] ^ 0x55);
    const std::vector<Case> cases = {
        {"gzip with a length", withLength("gzip", gzip), content, true, false},
        {"x-gzip in chunks",
         responseHead(200, {{"Content-Encoding", "x-gzip"}, {"Transfer-Encoding", "chunked"}}) +
             chunked(gzip, 700),
         content, true, false},
        {"two gzip members to the close",
         responseHead(200, {{"Content-Encoding", "GZIP"}}) + packed(content.left(1000)) +
             packed(content.mid(1000)),
         content, true, false},
        {"deflate with a length", withLength("deflate", packed(content, Packing::Deflate)), content, true,
         false},
        {"identity named", withLength("identity", content), content, true, false},
        {"4 MB from a few kilobytes", withLength("gzip", packed(large)), large, true, false},
        {"an empty body", withLength("gzip", {}), {}, true, false},
        {"gzip short of its length", withLength("gzip", gzip).chopped(gzip.size() / 2), content, false,
         false},
        {"gzip cut before the close",
         responseHead(200, {{"Content-Encoding", "gzip"}}) + gzip.left(gzip.size() / 2), content, false,
         false},
        {"gzip with bytes after it", withLength("gzip", gzip + "trailing"), content, false, false},
        {"gzip whose check fails", withLength("gzip", corruptCheck), content, false, false},
        {"deflate with bytes after it", withLength("deflate", packed(content, Packing::Deflate) + "x"),
         content, false, false},
        {"a coding that cannot be unpacked", withLength("br", content), content, false, true},
        {"two codings", withLength("gzip, gzip", packed(gzip)), content, false, true},
        {"a part in gzip", withLength("gzip", gzip, 206, {{"Content-Range", "bytes 0-59999/60000"}}), content,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](const Request&, Connection& connection) { connection.send(c.reply); });
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url());
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
        EXPECT_TRUE(transfer.contentCoded() || QByteArrayView(c.name) == "identity named");
        EXPECT_EQ(transfer.bodyComplete(), c.complete) << run.error.toStdString();
        EXPECT_EQ(run.failed, !c.complete);
        EXPECT_TRUE(c.file.startsWith(run.body)) << "only unpacked bytes of the file are handed out";
        if (c.complete) {
            EXPECT_TRUE(run.body == c.file);
        }
        if (c.nothingHandedOut) {
            EXPECT_TRUE(run.body.isEmpty());
            EXPECT_FALSE(run.error.isEmpty());
        }
    }
}

// ---- Replies without a body, and what a request carries ------------------------------------------

TEST(HttpTransferTest, RepliesWithoutABodyEndAtTheirHeadersEvenWhileTheConnectionStaysOpen) {
    ScriptedHttpServer server([](const Request& r, Connection& c) {
        if (r.path == "/no-content")
            c.send("HTTP/1.1 204 No Content\r\n\r\n");
        else if (r.path == "/interim")
            c.send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        else // a HEAD reply tells the length of a body it does not carry
            c.send(responseHead(200, {{"Content-Length", "2500"}, {"Transfer-Encoding", "identity"}}));
        holdUntilClientCloses(c);
    });
    struct Case {
        const char* path;
        QByteArray verb;
        QByteArray body;
    };
    for (const Case& c :
         {Case{"/file.bin", "HEAD", ""}, Case{"/no-content", "GET", ""}, Case{"/interim", "get", "ok"}}) {
        SCOPED_TRACE(c.path);
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url(QString::fromLatin1(c.path)), c.verb, {}, 8000);
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
        EXPECT_TRUE(transfer.bodyComplete());
        EXPECT_EQ(run.body, c.body);
    }
}

TEST(HttpTransferTest, TheRequestAsksForTheFileAsItIsAndCarriesOnlyWellFormedExtraHeaders) {
    ScriptedHttpServer server(fileScript("0123456789"));
    HttpTransfer transfer;
    transfer.setRemotePort(server.port());
    const Outcome run =
        runTransfer(transfer, QStringLiteral("http://127.0.0.1/dir/a%20file.bin?v=1&w=%C5%9F#part"), "GET",
                    "Range: bytes=4-\r\nHost: elsewhere.example\r\nX-Inject: a\rSet-Cookie: b\r\n"
                    "Accept-Encoding: gzip\r\nno header here\r\nX-Kept:  yes \r\n");
    ASSERT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
    EXPECT_EQ(run.status, 206);
    EXPECT_EQ(run.body, "456789");
    EXPECT_EQ(transfer.header("content-range"), "bytes 4-9/10");
    EXPECT_EQ(transfer.header("X-Absent"), "");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const Request& r = requests[0];
    EXPECT_TRUE(r.head.startsWith("GET /dir/a%20file.bin?v=1&w=%C5%9F HTTP/1.1\r\n")) << r.head.toStdString();
    EXPECT_EQ(r.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(r.header("Accept-Encoding"), "identity");
    EXPECT_EQ(r.header("Connection"), "close");
    EXPECT_EQ(r.header("Range"), "bytes=4-");
    EXPECT_EQ(r.header("X-Kept"), "yes");
    EXPECT_EQ(r.header("X-Inject"), "");
    EXPECT_FALSE(r.head.contains("Set-Cookie"));
    EXPECT_EQ(r.head.count("Host:"), 1);
    EXPECT_EQ(r.head.count("Accept-Encoding:"), 1);
}

TEST(HttpTransferTest, AnErrorStatusFailsTheRequestWithItsHeadersStillReadable) {
    ScriptedHttpServer server([](const Request&, Connection& c) {
        c.send(responseHead(404, {{"Content-Length", "9"}, {"X-Why", "gone"}}) + "not found");
    });
    HttpTransfer transfer;
    const Outcome run = runTransfer(transfer, server.url());
    EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
    EXPECT_EQ(run.status, 404);
    EXPECT_EQ(run.error, "The server answered 404 Not Found");
    EXPECT_EQ(transfer.header("x-why"), "gone");
    EXPECT_TRUE(run.body.isEmpty());
}

TEST(HttpTransferTest, ACancelledRequestNotifiesNothingMore) {
    const QByteArray content = randomBytes(4000, 54);
    ScriptedHttpServer server([&](const Request&, Connection& c) {
        c.send(responseHead(200, {{"Content-Length", "4000"}}) + content.left(1000));
        c.pause(200);
        c.send(content.mid(1000));
    });
    HttpTransfer transfer;
    int notices = 0;
    QObject::connect(&transfer, &HttpTransfer::stateChanged, [&](int state) {
        ++notices;
        if (state == HttpTransfer::ResponseReceived)
            transfer.cancel();
    });
    QObject::connect(&transfer, &HttpTransfer::bodyReadable, [&] { ++notices; });
    transfer.execute(server.url(), "GET");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices > 0; }, 20000));
    QTest::qWait(600);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(transfer.stillExecuting());
    EXPECT_TRUE(transfer.bodyEnded());
    EXPECT_FALSE(transfer.bodyComplete());
    EXPECT_EQ(transfer.readPiece(1024), "");
}

// ---- Redirects ----------------------------------------------------------------------------------

TEST(HttpTransferTest, RedirectsAreFollowedWithTheRangeAndOnlyToHttpAddressesAndOnlySoFar) {
    const QByteArray content = randomBytes(1500, 55);
    ScriptedHttpServer target(fileScript(content));
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/moved")
            c.send(responseHead(301, {{"Location", "sub/../file.bin?x=1"}, {"Content-Length", "0"}}));
        else if (r.path == "/elsewhere")
            c.send(responseHead(307, {{"Location", target.url().toLatin1()}, {"Content-Length", "0"}}));
        else if (r.path == "/loop")
            c.send(responseHead(302, {{"Location", "/loop"}}) + "<a href=/loop>");
        else if (r.path == "/ftp")
            c.send(responseHead(302, {{"Location", "ftp://127.0.0.1/file.bin"}}));
        else if (r.path == "/nowhere")
            c.send(responseHead(302, {{"Content-Length", "0"}}));
        else
            fileScript(content)(r, c);
    });
    {
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url("/moved"), "GET", "Range: bytes=1000-\r\n");
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
        EXPECT_EQ(run.status, 206);
        EXPECT_EQ(run.body, content.mid(1000));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].path, "/file.bin?x=1");
        EXPECT_EQ(requests[1].header("Range"), "bytes=1000-");
    }
    {
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url("/elsewhere"), "HEAD");
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
        EXPECT_EQ(transfer.header("Content-Length"), "1500");
        ASSERT_EQ(target.requests().size(), 1u);
        EXPECT_EQ(target.requests()[0].method, "HEAD");
    }
    for (const char* path : {"/loop", "/ftp", "/nowhere"}) {
        SCOPED_TRACE(path);
        const size_t before = server.requests().size();
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, server.url(QString::fromLatin1(path)));
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
        EXPECT_EQ(server.requests().size() - before,
                  std::string(path) == "/loop" ? size_t(HttpTransfer::kMaxRedirects + 1) : 1u);
    }
}

// ---- The time limit -----------------------------------------------------------------------------

TEST(HttpTransferTest, TheTimeLimitCountsOnlyTheTimeInWhichNothingArrives) {
    ScriptedHttpServer server([](const Request& r, Connection& c) {
        if (r.path == "/silent") {
            holdUntilClientCloses(c);
            return;
        }
        // Slow but steady: 8 bytes, one every 250 ms, two seconds in all.
        c.send(responseHead(200, {{"Content-Length", "8"}}));
        for (int i = 0; i < 8; ++i) {
            c.pause(250);
            c.send(QByteArray(1, char('a' + i)));
        }
    });
    HttpTransfer transfer;
    transfer.setRequestTimeout(1);
    const Outcome slow = runTransfer(transfer, server.url("/slow"));
    EXPECT_EQ(slow.states, QList<int>{HttpTransfer::ResponseReceived});
    EXPECT_TRUE(transfer.bodyComplete()) << slow.error.toStdString();
    EXPECT_EQ(slow.body, "abcdefgh");

    QElapsedTimer clock;
    clock.start();
    const Outcome silent = runTransfer(transfer, server.url("/silent"), "GET", {}, 8000);
    EXPECT_EQ(silent.states, QList<int>{HttpTransfer::RequestFailed});
    EXPECT_TRUE(silent.error.contains(QLatin1String("No data moved for 1 seconds")))
        << silent.error.toStdString();
    EXPECT_GE(clock.elapsed(), 900) << "not before the limit";
}

// ---- A slow reader ------------------------------------------------------------------------------

TEST(HttpTransferTest, AReaderThatFallsBehindStillGetsEveryByteOfALargeBody) {
    const QByteArray content = randomBytes(6 * 1024 * 1024 + 123, 56);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/chunked")
            c.send(kChunkedHead + chunked(content, 100000));
        else
            c.send(responseHead(200, {{"Content-Length", QByteArray::number(content.size())}}) + content);
    });
    for (const char* path : {"/length", "/chunked"}) {
        SCOPED_TRACE(path);
        HttpTransfer transfer;
        bool received = false;
        QObject::connect(&transfer, &HttpTransfer::stateChanged,
                         [&](int state) { received = state == HttpTransfer::ResponseReceived; });
        transfer.execute(server.url(QString::fromLatin1(path)), "GET");
        ASSERT_TRUE(QTest::qWaitFor([&] { return received; }, 10000));
        QTest::qWait(300); // the reader is busy; the server is held back
        QByteArray body;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                body += transfer.readPiece(64 * 1024);
                return transfer.bodyEnded();
            },
            60000));
        EXPECT_TRUE(transfer.bodyComplete()) << transfer.errorText().toStdString();
        EXPECT_EQ(body.size(), content.size());
        EXPECT_TRUE(body == content);
    }
}

// ---- https --------------------------------------------------------------------------------------

class HttpsTest : public ::testing::Test {
protected:
    TrustTestCertificates trust;
};

TEST_F(HttpsTest, ABodyArrivesOverTlsAndACutChunkedBodyStillFails) {
    const QByteArray content = randomBytes(3000, 61);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/cut")
            c.send(kChunkedHead + chunked(content, 1000).left(3 * 1007));
        else if (r.path == "/closed")
            c.send(responseHead(200) + content);
        else
            fileScript(content)(r, c);
    });
    TlsFront front(server.port());
    HttpTransfer transfer;
    for (const char* path : {"/file.bin", "/closed"}) {
        SCOPED_TRACE(path);
        const Outcome whole = runTransfer(transfer, front.url(QString::fromLatin1(path)));
        EXPECT_TRUE(transfer.bodyComplete()) << whole.error.toStdString();
        EXPECT_EQ(whole.body, content);
    }
    const Outcome cut = runTransfer(transfer, front.url("/cut", QStringLiteral("localhost")));
    EXPECT_EQ(cut.states, QList<int>{HttpTransfer::ResponseReceived});
    EXPECT_TRUE(cut.failed);
    EXPECT_EQ(cut.body, content);
}

// What the transfer relies on in Qt's TLS socket: the server's close_notify is heard as an alert
// before the socket reports the close of the connection; a bare close is reported the same way, with
// no alert before it.
TEST_F(HttpsTest, TheTlsSocketHearsTheServersCloseNotifyBeforeTheCloseAndNothingForABareClose) {
    ScriptedHttpServer server([](const Request&, Connection& c) { c.send("hello"); });
    for (const TlsFront::Ending ending : {TlsFront::Ending::CloseNotify, TlsFront::Ending::Bare}) {
        const bool closeNotify = ending == TlsFront::Ending::CloseNotify;
        SCOPED_TRACE(closeNotify ? "close_notify" : "bare close");
        TlsFront front(server.port(), TlsFront::Certificate::Localhost, ending);
        QSslSocket socket;
        QStringList seen;
        QByteArray received;
        QObject::connect(&socket, &QSslSocket::encrypted, [&] { socket.write("GET / HTTP/1.1\r\n\r\n"); });
        QObject::connect(&socket, &QSslSocket::readyRead, [&] { received += socket.readAll(); });
        QObject::connect(&socket, &QSslSocket::alertReceived, [&](QSsl::AlertLevel, QSsl::AlertType type) {
            seen << (type == QSsl::AlertType::CloseNotify ? QStringLiteral("close_notify")
                                                          : QStringLiteral("another alert"));
        });
        QObject::connect(&socket, &QSslSocket::errorOccurred, [&](QAbstractSocket::SocketError error) {
            seen << (error == QAbstractSocket::RemoteHostClosedError ? QStringLiteral("closed")
                                                                     : QStringLiteral("another error"));
        });
        QObject::connect(&socket, &QSslSocket::disconnected, [&] { seen << QStringLiteral("disconnected"); });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), front.port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains(QStringLiteral("disconnected")); }, 15000))
            << seen.join(' ').toStdString();
        EXPECT_EQ(received + socket.readAll(), "hello");
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.first(), closeNotify ? "close_notify" : "closed") << seen.join(' ').toStdString();
        EXPECT_EQ(seen.count(QStringLiteral("close_notify")), closeNotify ? 1 : 0);
        EXPECT_TRUE(seen.contains(QStringLiteral("closed")));
        EXPECT_FALSE(seen.contains(QStringLiteral("another error")));
    }
}

// Over TLS a body that only the close of the connection ends is whole only after the server's
// close_notify; a length ends a body without it. Every byte is handed out either way.
TEST_F(HttpsTest, ABodyThatOnlyTheCloseEndsIsWholeOnlyAfterTheServersCloseNotify) {
    const QByteArray content = randomBytes(3000, 64);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/closed")
            c.send(responseHead(200) + content);
        else
            fileScript(content)(r, c);
    });
    for (const TlsFront::Ending ending : {TlsFront::Ending::CloseNotify, TlsFront::Ending::Bare}) {
        TlsFront front(server.port(), TlsFront::Certificate::Localhost, ending);
        for (const char* path : {"/closed", "/file.bin"}) {
            const bool complete =
                ending == TlsFront::Ending::CloseNotify || QByteArrayView(path) == "/file.bin";
            SCOPED_TRACE(std::string(path) +
                         (ending == TlsFront::Ending::CloseNotify ? " close_notify" : " bare"));
            HttpTransfer transfer;
            const Outcome run = runTransfer(transfer, front.url(QString::fromLatin1(path)));
            EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
            EXPECT_EQ(transfer.bodyComplete(), complete) << run.error.toStdString();
            EXPECT_EQ(run.failed, !complete);
            EXPECT_EQ(run.body, content);
        }
    }
}

TEST_F(HttpsTest, BasicCredentialsGoOnceToTheAddressesOwnHostWhenItAsks) {
    const QByteArray content = randomBytes(100, 62);
    const QByteArray expected = "Basic " + QByteArray("kullanıcı:şifre:1").toBase64();
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.header("Authorization") == expected)
            fileScript(content)(r, c);
        else
            c.send(responseHead(401, {{"WWW-Authenticate", "Digest realm=\"a\", Basic realm=\"files\""},
                                      {"Content-Length", "0"}}));
    });
    TlsFront front(server.port());
    struct Case {
        QString url;
        QString user;
        QString password;
        bool succeeds;
    };
    const std::vector<Case> cases = {
        {front.url(), QStringLiteral("kullanıcı"), QStringLiteral("şifre:1"), true},
        {QStringLiteral("https://kullan%C4%B1c%C4%B1:%C5%9Fifre%3A1@127.0.0.1:%1/file.bin").arg(front.port()),
         {},
         {},
         true},
        {front.url(), QStringLiteral("kullanıcı"), QStringLiteral("wrong"), false},
        {front.url(), {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + " " + c.user.toStdString());
        const size_t before = server.requests().size();
        HttpTransfer transfer;
        transfer.setUserName(c.user);
        transfer.setPassword(c.password);
        const Outcome run = runTransfer(transfer, c.url);
        const auto requests = server.requests();
        if (c.succeeds) {
            EXPECT_EQ(run.states, QList<int>{HttpTransfer::ResponseReceived});
            EXPECT_EQ(run.body, content);
        } else {
            EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
            EXPECT_EQ(run.status, 401);
        }
        const bool offered = !c.user.isEmpty() || c.url.contains('@');
        ASSERT_EQ(requests.size() - before, offered ? 2u : 1u) << "credentials are offered once";
        EXPECT_EQ(requests[before].header("Authorization"), "") << "not before the server asks";
        if (offered) {
            EXPECT_FALSE(requests[before + 1].header("Authorization").isEmpty());
        }
    }
}

TEST_F(HttpsTest, CredentialsNeverFollowARedirectToAnotherHost) {
    const QByteArray content = randomBytes(100, 63);
    quint16 frontPort = 0;
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        const bool ownHost = r.header("Host").startsWith("127.0.0.1:");
        if (r.header("Authorization").isEmpty())
            c.send(
                responseHead(401, {{"WWW-Authenticate", "Basic realm=\"files\""}, {"Content-Length", "0"}}));
        else if (ownHost && r.path == "/file.bin")
            c.send(responseHead(
                302, {{"Location", "https://localhost:" + QByteArray::number(frontPort) + "/other.bin"},
                      {"Content-Length", "0"}}));
        else
            fileScript(content)(r, c);
    });
    TlsFront front(server.port());
    frontPort = front.port();
    HttpTransfer transfer;
    transfer.setUserName(QStringLiteral("user"));
    transfer.setPassword(QStringLiteral("secret"));
    const Outcome run = runTransfer(transfer, front.url());
    EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
    EXPECT_EQ(run.status, 401);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Authorization"), "");
    EXPECT_NE(requests[1].header("Authorization"), "");
    EXPECT_TRUE(requests[2].header("Host").startsWith("localhost:"));
    EXPECT_EQ(requests[2].header("Authorization"), "") << "another host never sees the credentials";
}

TEST_F(HttpsTest, AnHttpsAddressIsNeverRedirectedToPlainHttp) {
    ScriptedHttpServer plain(fileScript("plain"));
    ScriptedHttpServer server([&](const Request&, Connection& c) {
        c.send(responseHead(301, {{"Location", plain.url().toLatin1()}, {"Content-Length", "0"}}));
    });
    TlsFront front(server.port());
    HttpTransfer transfer;
    const Outcome run = runTransfer(transfer, front.url());
    EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
    EXPECT_TRUE(run.error.contains(QLatin1String("plain http"))) << run.error.toStdString();
    EXPECT_TRUE(plain.requests().empty());
}

TEST(HttpsCertificateTest, AnUntrustedOrMisnamedCertificateIsRefusedBeforeAnyRequest) {
    ScriptedHttpServer server(fileScript("secret file"));
    TlsFront localhost(server.port());
    {
        HttpTransfer transfer; // the test certificates are not trusted here
        const Outcome run = runTransfer(transfer, localhost.url());
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
    }
    TrustTestCertificates trust;
    TlsFront misnamed(server.port(), TlsFront::Certificate::WrongName);
    {
        HttpTransfer transfer;
        const Outcome run = runTransfer(transfer, misnamed.url());
        EXPECT_EQ(run.states, QList<int>{HttpTransfer::RequestFailed});
        EXPECT_FALSE(run.error.isEmpty());
    }
    EXPECT_TRUE(server.requests().empty());
    {
        HttpTransfer transfer; // trusted and rightly named
        const Outcome run = runTransfer(transfer, localhost.url());
        EXPECT_EQ(run.body, "secret file");
    }
}
