// The download control against a scripted HTTP server on 127.0.0.1: pieces and progress, cancel and
// resume, breaks of every kind, replies without a length, and the local file's safety.

#include "filedownload/HostErrors.h"
#include "filedownload/HttpDate.h"
#include "platform/net/HttpTransfer.h"
#include "tests/filedownload/FileDownloadTestSupport.h"
#include "tests/filedownload/ScriptedHttpServer.h"
#include "tests/filedownload/TlsFront.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testing_http;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Chunked transfer coding of `body` in pieces of `size` bytes.
QByteArray chunked(const QByteArray& body, int size, bool lastChunk = true) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += size) {
        const QByteArray part = body.mid(at, size);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    if (lastChunk)
        out += "0\r\n\r\n";
    return out;
}

using Headers = QList<QPair<QByteArray, QByteArray>>;

const QByteArray kLastModified = "Tue, 07 Dec 2010 23:30:00 GMT";

// A file server's script for `content` (ETag "v1"), except that a GET for the whole file is answered
// by `whole`.
Script wholeFileAnsweredBy(const QByteArray& content, std::function<void(Connection&)> whole) {
    const Script serveFile = fileScript(ServedFile{content, {}, "\"v1\""});
    return [serveFile, whole](const Request& r, Connection& connection) {
        if (r.method == "GET" && r.header("Range").isEmpty())
            whole(connection);
        else
            serveFile(r, connection);
    };
}

} // namespace

using DownloadTest = DownloadFixture;

TEST_F(DownloadTest, A2500ByteFileComesInThreePiecesWithProgressThenCompletes) {
    const QByteArray content = randomBytes(2500, 1);
    ScriptedHttpServer server(fileScript(content, kLastModified));
    control->setURL(server.url());
    control->setRetryCount(7); // kept for the host, changes nothing

    control->Getinfo();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names(), QStringList{"GetinfoCompleted"});
    EXPECT_EQ(control->FileSize(), 2);
    EXPECT_EQ(korvabel::fromOleDate(control->FileDate()), QDateTime(QDate(2010, 12, 8), QTime(1, 30)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(control->Mode(), 1);

    events.clear();
    control->Download();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(names(),
              (QStringList{"ChunkCompleted", "ChunkCompleted", "ChunkCompleted", "DownloadComplete"}));
    EXPECT_EQ(events[0].chunkSize, 1024);
    EXPECT_EQ(events[1].chunkSize, 1024);
    EXPECT_EQ(events[2].chunkSize, 452);
    EXPECT_EQ(events[0].progress, 41);
    EXPECT_EQ(events[1].progress, 82);
    EXPECT_EQ(events[2].progress, 100);
    EXPECT_EQ(events[2].downloaded, 2500);
    EXPECT_EQ(control->progressValue(), 0);
    EXPECT_EQ(control->Mode(), 0);
    EXPECT_EQ(control->fileNumber(), 0);
    EXPECT_EQ(control->DownloadedSize(), 0);
    EXPECT_EQ(control->RetryCount(), 7);
    EXPECT_EQ(readAll(target), content);
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].header("Range"), "");
    EXPECT_EQ(requests[1].header("Accept-Encoding"), "identity");
}

TEST_F(DownloadTest, CancelAt2048ThenResumeAsksForTheRestAndGivesAnExactFile) {
    const QByteArray content = randomBytes(2500, 2);
    ScriptedHttpServer server(fileScript(content));
    control->setURL(server.url());
    writeFile(target, "an earlier file of that name");
    onChunk = [&] {
        if (control->downloadedBytes() == 2048)
            control->Cancel();
    };

    control->Download();
    settleOnceStopped(500);
    EXPECT_EQ(names(), (QStringList{"ChunkCompleted", "ChunkCompleted"}));
    EXPECT_EQ(control->Mode(), 4);
    EXPECT_EQ(control->DownloadedSize(), 2);
    EXPECT_EQ(QFileInfo(target + ".part").size(), 2048);
    EXPECT_EQ(readAll(target), "an earlier file of that name")
        << "the old file stays until the new one is whole";

    onChunk = nullptr;
    const size_t before = events.size();
    control->ResumeDownload();
    EXPECT_EQ(control->Mode(), 2);
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before), (QStringList{"ChunkCompleted", "DownloadComplete"}));
    EXPECT_EQ(events[before].chunkSize, 452);
    EXPECT_EQ(events[before].progress, 100);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].head.contains("\r\nRange: bytes=2048-\r\n")) << requests[1].head.toStdString();
    EXPECT_EQ(fileSha256(target), QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

TEST_F(DownloadTest, CancelAndResumeFromInsideTheChunkHandlerNeverRepeatBytes) {
    const QByteArray content = randomBytes(6000, 14);
    ScriptedHttpServer server(fileScript(content));
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 2048 && control->Mode() == 1) {
            control->Cancel();
            control->ResumeDownload();
        }
    };
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names().last(), "DownloadComplete");
    EXPECT_EQ(server.requests().at(1).header("Range"), "bytes=2048-");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, AHostSettingModeTo4StopsTheLoopBeforeTheNextPiece) {
    const QByteArray content = randomBytes(4000, 15);
    ScriptedHttpServer server(fileScript(content));
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 1024)
            control->setMode(4);
    };
    control->Download();
    settleOnceStopped();
    EXPECT_EQ(names(), QStringList{"ChunkCompleted"});
    EXPECT_EQ(QFileInfo(target + ".part").size(), 1024);

    onChunk = nullptr;
    const size_t before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before).last(), "DownloadComplete");
    EXPECT_EQ(server.requests().at(1).header("Range"), "bytes=1024-");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, AWholeFileAnswerToAResumeStartsTheFileAgain) {
    const QByteArray content = randomBytes(2500, 3);
    ScriptedHttpServer server(fileScript(content, {}, /*honourRanges=*/false));
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 2048)
            control->Cancel();
    };
    control->Download();
    settleOnceStopped();
    onChunk = nullptr;
    const size_t before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before),
              (QStringList{"ChunkCompleted", "ChunkCompleted", "ChunkCompleted", "DownloadComplete"}));
    EXPECT_EQ(events[before].progress, 41);
    EXPECT_EQ(server.requests().at(1).header("Range"), "bytes=2048-");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, APartialAnswerThatDoesNotContinueTheFileIsRefused) {
    const QByteArray content = randomBytes(2500, 4);
    const Script serveFile = fileScript(content);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.index == 1) { // the first resume: a range from the wrong place
            c.send(
                responseHead(206, {{"Content-Range", "bytes 1024-2499/2500"}, {"Content-Length", "1476"}}) +
                content.mid(1024));
            return;
        }
        if (r.index == 2) { // the second resume: the file changed size on the server
            c.send(responseHead(206, {{"Content-Range", "bytes 2048-2999/3000"}, {"Content-Length", "952"}}) +
                   QByteArray(952, 'x'));
            return;
        }
        serveFile(r, c);
    });
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 2048)
            control->Cancel();
    };
    control->Download();
    settleOnceStopped();
    onChunk = nullptr;

    size_t before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before), QStringList{"DownloadBroken(0)"});
    EXPECT_EQ(control->downloadedBytes(), 2048);
    EXPECT_EQ(QFileInfo(target + ".part").size(), 2048);

    before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before), QStringList{"DownloadBroken(0)"});
    EXPECT_EQ(control->downloadedBytes(), 0) << "bytes of the old file are given up";
    EXPECT_EQ(QFileInfo(target + ".part").size(), 0);

    before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before).last(), "DownloadComplete");
    EXPECT_EQ(server.requests().at(3).header("Range"), "bytes=0-");
    EXPECT_EQ(readAll(target), content);
}

// A partial answer whose body runs past the range it states: nothing past the range is written, what
// the answer brought is taken back, and the fault is reported; however often it comes, the part file
// never grows past the file. A sound answer then completes the file.
TEST_F(DownloadTest, APartialAnswerLongerThanItsRangeIsTakenBackAndReported) {
    const QByteArray content = randomBytes(2500, 18);
    const QByteArray overlong = content.mid(1024) + QByteArray(600, 'j');
    const Script serveFile = fileScript(content);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        const Headers range = {{"Content-Range", "bytes 1024-2499/2500"}};
        switch (r.index) {
        case 1: // framed by a length longer than the range
            c.send(
                responseHead(206, range + Headers{{"Content-Length", QByteArray::number(overlong.size())}}) +
                overlong);
            return;
        case 2: // framed by the close of the connection
            c.send(responseHead(206, range) + overlong);
            c.fin();
            return;
        case 3: // chunked
            c.send(responseHead(206, range + Headers{{"Transfer-Encoding", "chunked"}}) +
                   chunked(overlong, 700));
            return;
        default:
            serveFile(r, c);
        }
    });
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 1024 && control->Mode() == 1)
            control->Cancel();
    };
    control->Download();
    settleOnceStopped();
    ASSERT_EQ(QFileInfo(target + ".part").size(), 1024);

    for (int resume = 1; resume <= 3; ++resume) {
        SCOPED_TRACE(resume);
        const size_t before = events.size();
        control->ResumeDownload();
        ASSERT_TRUE(waitForEnd(before));
        EXPECT_EQ(names(before).last(), "DownloadBroken(0)");
        EXPECT_EQ(control->downloadedBytes(), 1024);
        EXPECT_EQ(QFileInfo(target + ".part").size(), 1024);
        EXPECT_EQ(server.requests().at(resume).header("Range"), "bytes=1024-");
    }
    const size_t before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before).last(), "DownloadComplete");
    EXPECT_EQ(readAll(target), content);
}

// Replies that cannot prove the file whole, to a 200 000-byte file: each ends in DownloadBroken(11),
// keeps only bytes that continue the file, and the file is complete only once a reply proves it so.
struct UnprovenCase {
    const char* name;
    // The replies to the download and to the first resume; later requests get the file as a file
    // server serves it.
    std::function<void(const QByteArray& content, Connection&)> replies[2];
    qint64 partAfter[2];    // the part file's size after each reply; -1 for none
    qint32 sizeAfter[2];    // the file's size as the control knows it after each reply; 0 unknown
    QByteArray resumeAt[2]; // the Range the first and the second resume ask for
};

void PrintTo(const UnprovenCase& c, std::ostream* os) {
    *os << c.name;
}

// A reply whose length is the whole file's, closed after half of it.
void sendHalfOfTheLength(const QByteArray& content, Connection& c) {
    c.send(responseHead(200, {{"Content-Length", "200000"}}) + content.left(100000));
    c.fin();
}

class UnprovenTest : public DownloadFixture, public ::testing::WithParamInterface<UnprovenCase> {};

TEST_P(UnprovenTest, BreaksUntilAReplyProvesTheFileWhole) {
    const UnprovenCase& c = GetParam();
    const QByteArray content = randomBytes(200000, 21);
    const Script serveFile = fileScript(content);
    ScriptedHttpServer server([&](const Request& r, Connection& connection) {
        if (r.index < 2)
            c.replies[r.index](content, connection);
        else
            serveFile(r, connection);
    });
    control->setURL(server.url());
    control->Download();
    for (int reply = 0; reply < 3; ++reply) {
        SCOPED_TRACE(reply);
        const size_t before = events.size();
        if (reply > 0)
            control->ResumeDownload();
        ASSERT_TRUE(waitForEnd(before));
        if (reply > 0) {
            EXPECT_EQ(server.requests().at(reply).header("Range"), c.resumeAt[reply - 1]);
        }
        if (reply == 2)
            break;
        EXPECT_EQ(names(before).last(), "DownloadBroken(11)");
        EXPECT_FALSE(names(before).contains("DownloadComplete"));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo::exists(target + ".part") ? QFileInfo(target + ".part").size() : -1,
                  c.partAfter[reply]);
        EXPECT_EQ(control->downloadedBytes(), qMax<qint64>(0, c.partAfter[reply]));
        EXPECT_EQ(control->fileSizeBytes(), c.sizeAfter[reply]);
    }
    EXPECT_EQ(names().last(), "DownloadComplete");
    EXPECT_EQ(readAll(target), content);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UnprovenTest,
    ::testing::Values(
        // A plain request answered with a part: one that is not the file's beginning is refused and makes
        // no file; the beginning is kept, and the range's total, not its length, is the file's size.
        UnprovenCase{"APartAnswerToAPlainRequest",
                     {[](const QByteArray& content, Connection& c) {
                          c.send(responseHead(206, {{"Content-Range", "bytes 100000-199999/200000"},
                                                    {"Content-Length", "100000"}}) +
                                 content.mid(100000));
                      },
                      [](const QByteArray& content, Connection& c) {
                          c.send(responseHead(206, {{"Content-Range", "bytes 0-99999/200000"},
                                                    {"Content-Length", "100000"}}) +
                                 content.left(100000));
                      }},
                     {-1, 100000},
                     {0, 200000},
                     {"", "bytes=100000-"}},
        // A file of unknown length cut off, then resumed with a range whose total is "*": the end of
        // the range is not the end of the file.
        UnprovenCase{"TheEndOfARangeOfUnknownTotal",
                     {[](const QByteArray& content, Connection& c) {
                          c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                                 chunked(content.left(100000), 10000, /*lastChunk=*/false));
                          c.fin();
                      },
                      [](const QByteArray& content, Connection& c) {
                          c.send(responseHead(206, {{"Content-Range", "bytes 100000-100009/*"},
                                                    {"Content-Length", "10"}}) +
                                 content.mid(100000, 10));
                      }},
                     {100000, 100010},
                     {0, 0},
                     {"bytes=100000-", "bytes=100010-"}},
        // A whole-file answer to a resume, framed by the close and closed early: the size the first
        // reply gave still holds, so the close is not the file's end.
        UnprovenCase{"AWholeFileAnswerToAResumeClosedEarly",
                     {sendHalfOfTheLength,
                      [](const QByteArray& content, Connection& c) {
                          c.send(responseHead(200) + content.left(150000));
                          c.fin();
                      }},
                     {100000, 150000},
                     {200000, 200000},
                     {"bytes=100000-", "bytes=150000-"}},
        // The same with chunks that end properly: the end of the chunks is not the file's end either.
        UnprovenCase{"AChunkedWholeFileAnswerToAResumeEndingEarly",
                     {sendHalfOfTheLength,
                      [](const QByteArray& content, Connection& c) {
                          c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                                 chunked(content.left(150000), 10000));
                      }},
                     {100000, 150000},
                     {200000, 200000},
                     {"bytes=100000-", "bytes=150000-"}}),
    [](const ::testing::TestParamInfo<UnprovenCase>& info) { return std::string(info.param.name); });

// A body that stops early: each break raises DownloadBroken(11) with the count of the bytes really in
// the file, and a resume then gives the exact file.
struct BreakCase {
    const char* name;
    std::function<void(const QByteArray& content, Connection&)> firstReply;
};

class BreakTest : public DownloadFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, RaisesAnEventKeepsTheBytesAndResumesToAnExactFile) {
    const QByteArray content = randomBytes(2500, 5);
    const Script serveFile = fileScript(content);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.index == 0)
            GetParam().firstReply(content, c);
        else
            serveFile(r, c);
    });
    control->setURL(server.url());
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names().last(), "DownloadBroken(11)");
    EXPECT_EQ(control->Mode(), 1);
    if (control->fileNumber() != 0) {
        EXPECT_EQ(control->downloadedBytes(), QFileInfo(target + ".part").size());
    }
    EXPECT_FALSE(QFileInfo::exists(target));

    const size_t before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before).last(), "DownloadComplete");
    EXPECT_EQ(readAll(target), content);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, BreakTest,
    ::testing::Values(
        BreakCase{"FinAfter1500OfALongerLength",
                  [](const QByteArray& content, Connection& c) {
                      c.send(responseHead(200, {{"Content-Length", "2500"}}) + content.left(1500));
                      c.fin();
                  }},
        BreakCase{"RstAfter1500",
                  [](const QByteArray& content, Connection& c) {
                      c.send(responseHead(200, {{"Content-Length", "2500"}}) + content.left(1500));
                      c.pause(200);
                      c.rst();
                  }},
        BreakCase{"RstAfterTheHeaders",
                  [](const QByteArray&, Connection& c) {
                      c.send(responseHead(200, {{"Content-Length", "2500"}}));
                      c.pause(200);
                      c.rst();
                  }},
        BreakCase{"ChunkedBodyCutBeforeItsLastChunk",
                  [](const QByteArray& content, Connection& c) {
                      c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                             chunked(content.left(1800), 600, /*lastChunk=*/false));
                      c.fin();
                  }},
        BreakCase{"ChunkedBodyCutInsideChunkData",
                  [](const QByteArray& content, Connection& c) {
                      // 600-byte chunks take 607 bytes each: the cut falls 100 bytes into the second.
                      c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                             chunked(content, 600).left(607 + 5 + 100));
                      c.fin();
                  }},
        BreakCase{"ChunkedBodyCutInsideAChunkSizeLine",
                  [](const QByteArray& content, Connection& c) {
                      c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                             chunked(content, 600).left(2 * 607 + 2));
                      c.fin();
                  }},
        BreakCase{"ChunkedBodyCutInsideItsLastChunk",
                  [](const QByteArray& content, Connection& c) {
                      c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                             chunked(content.left(1800), 600).chopped(2)); // "0\r\n" without the empty line
                      c.fin();
                  }},
        BreakCase{"ServerErrorStatus",
                  [](const QByteArray&, Connection& c) {
                      c.send(responseHead(500, {{"Content-Length", "5"}}) + "oops!");
                  }}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// A whole-file reply to a file of 200 000 bytes, framed by the close of the connection, by its length
// or by chunks. It is whole only when it ends where its framing says (an orderly close, not a reset)
// and is as long as the size known for the file (the size query's, unless the reply names another
// version); otherwise it breaks, and a resume gives the file.
enum class Framing { Close, Length, Chunks };

struct WholeReplyCase {
    const char* name;
    bool sizeQuery;      // the size query comes first
    Framing framing;     // of the download's reply
    QByteArray etag;     // of the download's reply; empty: none
    int sent;            // bytes the reply sends (beyond the file's 200 000: filler)
    bool reset;          // the reply ends with a reset, else with an orderly close
    QString event;       // what the download ends with
    qint64 partAfter;    // the part file's size after it (when broken)
    qint32 sizeAfter;    // the file's size as the control knows it then
    QByteArray resumeAt; // the Range the resume asks for; empty: no resume
    qint64 fileBytes;    // the first bytes of the file that end in the target
};

void PrintTo(const WholeReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeReplyTest : public DownloadFixture, public ::testing::WithParamInterface<WholeReplyCase> {};

TEST_P(WholeReplyTest, CompletesOnlyWhenProvenWholeAndElseResumesToAnExactFile) {
    const WholeReplyCase& c = GetParam();
    const QByteArray content = randomBytes(200000, 31);
    ScriptedHttpServer server(wholeFileAnsweredBy(content, [&](Connection& connection) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!c.etag.isEmpty())
            headers.append({"ETag", c.etag});
        QByteArray body = content.left(c.sent) + QByteArray(qMax(0, c.sent - 200000), 'x');
        if (c.framing == Framing::Length)
            headers.append({"Content-Length", QByteArray::number(body.size())});
        if (c.framing == Framing::Chunks) {
            headers.append({QByteArray("Transfer-Encoding"), "chunked"});
            body = chunked(body, 10000);
        }
        connection.send(responseHead(200, headers) + body);
        c.reset ? connection.rst() : connection.fin();
    }));
    control->setURL(server.url());
    if (c.sizeQuery) {
        control->Getinfo();
        ASSERT_TRUE(waitForEnd());
        ASSERT_EQ(names(), QStringList{"GetinfoCompleted"});
        ASSERT_EQ(control->fileSizeBytes(), 200000);
        events.clear();
    }
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names().last(), c.event);
    if (!c.resumeAt.isEmpty()) {
        EXPECT_FALSE(names().contains("DownloadComplete"));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo(target + ".part").size(), c.partAfter);
        EXPECT_EQ(control->downloadedBytes(), c.partAfter);
        EXPECT_EQ(control->fileSizeBytes(), c.sizeAfter);

        const size_t before = events.size();
        control->ResumeDownload();
        ASSERT_TRUE(waitForEnd(before));
        EXPECT_EQ(names(before).last(), "DownloadComplete");
        EXPECT_EQ(server.requests().back().header("Range"), c.resumeAt);
    }
    EXPECT_EQ(readAll(target), content.left(c.fileBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, WholeReplyTest,
    ::testing::Values(
        WholeReplyCase{"ResetAfterHalfOfTheSizeQueried",
                       true,
                       Framing::Close,
                       {},
                       100000,
                       true,
                       "DownloadBroken(11)",
                       100000,
                       200000,
                       "bytes=100000-",
                       200000},
        WholeReplyCase{"ClosedAfterHalfOfTheSizeQueried",
                       true,
                       Framing::Close,
                       {},
                       100000,
                       false,
                       "DownloadBroken(11)",
                       100000,
                       200000,
                       "bytes=100000-",
                       200000},
        WholeReplyCase{"ResetWithoutASizeQuery",
                       false,
                       Framing::Close,
                       {},
                       100000,
                       true,
                       "DownloadBroken(11)",
                       100000,
                       0,
                       "bytes=100000-",
                       200000},
        // Longer than the size queried: nothing of it is kept, and the size queried still holds.
        WholeReplyCase{"LongerThanTheSizeQueried",
                       true,
                       Framing::Close,
                       {},
                       250000,
                       false,
                       "DownloadBroken(11)",
                       0,
                       200000,
                       "bytes=0-",
                       200000},
        // Another version than the one queried: its orderly close is its end.
        WholeReplyCase{"ClosedInAnotherVersionThanTheOneQueried",
                       true,
                       Framing::Close,
                       "\"v2\"",
                       150000,
                       false,
                       "DownloadComplete",
                       0,
                       0,
                       {},
                       150000},
        // The same version, framed exactly, but short of the size queried or past it.
        WholeReplyCase{"ChunksEndingAtHalfOfTheSizeQueried", true, Framing::Chunks, "\"v1\"", 100000, false,
                       "DownloadBroken(11)", 100000, 200000, "bytes=100000-", 200000},
        WholeReplyCase{"ALengthOfHalfTheSizeQueried", true, Framing::Length, "\"v1\"", 100000, false,
                       "DownloadBroken(11)", 100000, 200000, "bytes=100000-", 200000},
        WholeReplyCase{"ChunksRunningPastTheSizeQueried", true, Framing::Chunks, "\"v1\"", 250000, false,
                       "DownloadBroken(11)", 0, 200000, "bytes=0-", 200000},
        WholeReplyCase{"ALengthPastTheSizeQueried", true, Framing::Length, "\"v1\"", 250000, false,
                       "DownloadBroken(11)", 0, 200000, "bytes=0-", 200000},
        // Another version than the one queried: its own length is its size.
        WholeReplyCase{"ALengthInAnotherVersionThanTheOneQueried",
                       true,
                       Framing::Length,
                       "\"v2\"",
                       150000,
                       false,
                       "DownloadComplete",
                       0,
                       0,
                       {},
                       150000}),
    [](const ::testing::TestParamInfo<WholeReplyCase>& info) { return std::string(info.param.name); });

// The file changes on the server (same size, new content) after a download of its first version broke
// halfway. The resume names the version it continues in "If-Range" when a strong validator names it;
// where none does, it starts the file again. The file ends as the second version whole, never as the
// first half of one and the second half of the other.
struct ChangedFileCase {
    const char* name;
    QByteArray etag[2];         // of the first and the second version; empty: none
    QByteArray lastModified[2]; // the same for "Last-Modified"
    QByteArray date;            // "Date" of the first version's reply; empty: none
    QByteArray resumeAt;        // the Range the first resume asks for
    QByteArray ifRange;         // what the resume names
    bool serverHonoursIfRange;
    QStringList afterResumes; // what each resume ends with
};

void PrintTo(const ChangedFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedFileTest : public DownloadFixture, public ::testing::WithParamInterface<ChangedFileCase> {};

TEST_P(ChangedFileTest, EndsAsTheNewVersionWholeAndNeverSpliced) {
    const ChangedFileCase& c = GetParam();
    const QByteArray first = randomBytes(200000, 32);
    const QByteArray second = randomBytes(200000, 33);
    const Script serveSecond =
        fileScript(ServedFile{second, c.lastModified[1], c.etag[1], true, c.serverHonoursIfRange});
    ScriptedHttpServer server([&](const Request& r, Connection& connection) {
        if (r.index > 0) {
            serveSecond(r, connection);
            return;
        }
        QList<QPair<QByteArray, QByteArray>> headers = {{"Content-Length", "200000"}};
        if (!c.etag[0].isEmpty())
            headers.append({"ETag", c.etag[0]});
        if (!c.lastModified[0].isEmpty())
            headers.append({"Last-Modified", c.lastModified[0]});
        if (!c.date.isEmpty())
            headers.append({"Date", c.date});
        connection.send(responseHead(200, headers) + first.left(100000));
        connection.rst();
    });
    control->setURL(server.url());
    control->Download();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(names().last(), "DownloadBroken(11)");
    ASSERT_EQ(QFileInfo(target + ".part").size(), 100000);

    for (qsizetype resume = 0; resume < c.afterResumes.size(); ++resume) {
        SCOPED_TRACE(resume);
        const size_t before = events.size();
        control->ResumeDownload();
        ASSERT_TRUE(waitForEnd(before));
        EXPECT_EQ(names(before).last(), c.afterResumes[resume]);
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), size_t(c.afterResumes.size() + 1));
    EXPECT_EQ(requests[1].header("Range"), c.resumeAt);
    EXPECT_EQ(requests[1].header("If-Range"), c.ifRange);
    if (requests.size() > 2) { // after the old version's bytes were given up
        EXPECT_EQ(requests[2].header("Range"), "bytes=0-");
        EXPECT_EQ(requests[2].header("If-Range"), "");
    }
    EXPECT_EQ(fileSha256(target), QCryptographicHash::hash(second, QCryptographicHash::Sha256).toHex());
}

const QByteArray kFirstDate = "Tue, 07 Dec 2010 23:30:00 GMT";
const QByteArray kFirstSent = "Wed, 08 Dec 2010 09:00:00 GMT"; // the first version's reply
const QByteArray kSecondDate = "Wed, 08 Dec 2010 10:00:00 GMT";
const QByteArray kRest = "bytes=100000-";

INSTANTIATE_TEST_SUITE_P(
    Versions, ChangedFileTest,
    ::testing::Values(
        // A server that keeps to If-Range sends the whole new version, which starts the file again.
        ChangedFileCase{"ETagKept",
                        {"\"v1\"", "\"v2\""},
                        {kFirstDate, kSecondDate},
                        kFirstSent,
                        kRest,
                        "\"v1\"",
                        true,
                        {"DownloadComplete"}},
        ChangedFileCase{"DateKept",
                        {},
                        {kFirstDate, kSecondDate},
                        kFirstSent,
                        kRest,
                        kFirstDate,
                        true,
                        {"DownloadComplete"}},
        // A weak ETag cannot name a range's version: the date does.
        ChangedFileCase{"WeakETagDateKept",
                        {"W/\"v1\"", "W/\"v2\""},
                        {kFirstDate, kSecondDate},
                        kFirstSent,
                        kRest,
                        kFirstDate,
                        true,
                        {"DownloadComplete"}},
        // A server that ignores If-Range sends a part of the new version: it is not taken, the bytes
        // of the old one are given up, and the next resume fetches the new version from its start.
        ChangedFileCase{"ETagIgnored",
                        {"\"v1\"", "\"v2\""},
                        {kFirstDate, kSecondDate},
                        kFirstSent,
                        kRest,
                        "\"v1\"",
                        false,
                        {"DownloadBroken(0)", "DownloadComplete"}},
        ChangedFileCase{"DateIgnored",
                        {},
                        {kFirstDate, kSecondDate},
                        kFirstSent,
                        kRest,
                        kFirstDate,
                        false,
                        {"DownloadBroken(0)", "DownloadComplete"}},
        // The file was last changed in the second its reply was sent, and changes again within that
        // second: both versions carry the same date, which therefore names neither. The resume starts
        // the file again rather than name that date.
        ChangedFileCase{"ChangedWithinTheSecondItsDateNames",
                        {},
                        {kFirstDate, kFirstDate},
                        kFirstDate,
                        "bytes=0-",
                        "",
                        true,
                        {"DownloadComplete"}},
        // Only weak validators: a weak ETag, or a date without the reply's own date to hold it against.
        ChangedFileCase{"WeakETagAlone",
                        {"W/\"v1\"", "W/\"v2\""},
                        {},
                        kFirstSent,
                        "bytes=0-",
                        "",
                        true,
                        {"DownloadComplete"}},
        ChangedFileCase{"DateWithoutTheReplyDate",
                        {},
                        {kFirstDate, kSecondDate},
                        {},
                        "bytes=0-",
                        "",
                        true,
                        {"DownloadComplete"}}),
    [](const ::testing::TestParamInfo<ChangedFileCase>& info) { return std::string(info.param.name); });

// A download driven as a host that resumes after every break drives it: the size query first when
// asked for (it must give `size`), then the download, and a resume after each end but the last. Each
// step must end with ends[i], each resume must ask for the range resumeAt[i - 1] (from the bytes
// really in the part file), and the target must not be there before the last step.
class ResumingFixture : public DownloadFixture {
protected:
    void runSteps(const ScriptedHttpServer& server, bool sizeQuery, qint32 size, const QStringList& ends,
                  const QByteArrayList& resumeAt) {
        if (sizeQuery) {
            control->Getinfo();
            ASSERT_TRUE(waitForEnd());
            ASSERT_EQ(control->fileSizeBytes(), size);
            events.clear();
        }
        control->Download();
        for (qsizetype step = 0; step < ends.size(); ++step) {
            SCOPED_TRACE(step);
            const size_t before = events.size();
            if (step > 0)
                control->ResumeDownload();
            ASSERT_TRUE(waitForEnd(before));
            EXPECT_EQ(names(before).last(), ends[step]);
            if (step > 0) {
                EXPECT_EQ(server.requests().back().header("Range"), resumeAt.value(step - 1));
            }
            if (step + 1 < ends.size()) {
                EXPECT_FALSE(QFileInfo::exists(target));
            }
        }
    }
};

// Replies in a content coding, though the download asks for the file as it is, to a file of 20 000
// bytes. A whole reply in gzip or deflate is written unpacked and is whole only when its packed stream
// ended whole; a packed stream cut short, a coding that cannot be unpacked and a range of packed bytes
// break, and a part file written from a packed reply is never continued by a range.
struct CodedReplyCase {
    const char* name;
    bool sizeQuery; // the size query comes first
    // The replies to the download and to the first resume; empty: as a file server serves the file.
    std::function<void(const QByteArray& content, Connection&)> replies[2];
    QStringList ends;        // what the download and each resume end with
    QByteArrayList resumeAt; // the Range each resume asks for
};

void PrintTo(const CodedReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class CodedReplyTest : public ResumingFixture, public ::testing::WithParamInterface<CodedReplyCase> {};

TEST_P(CodedReplyTest, EndsAsTheFileItselfOrBreaks) {
    const CodedReplyCase& c = GetParam();
    const QByteArray content = randomBytes(2000, 41).repeated(10); // packs to some two kilobytes
    const Script serveFile = fileScript(ServedFile{content, kLastModified, "\"v1\""});
    std::atomic<int> gets{0};
    ScriptedHttpServer server([&](const Request& r, Connection& connection) {
        const int get = r.method == "GET" ? gets++ : -1;
        if (get >= 0 && get < 2 && c.replies[get])
            c.replies[get](content, connection);
        else
            serveFile(r, connection);
    });
    control->setURL(server.url());
    runSteps(server, c.sizeQuery, 20000, c.ends, c.resumeAt);
    EXPECT_EQ(control->fileSizeBytes(), 20000);
    EXPECT_EQ(readAll(target), content);
}

QList<QPair<QByteArray, QByteArray>> codedHeaders(const QByteArray& coding, qsizetype length = -1) {
    QList<QPair<QByteArray, QByteArray>> headers = {{"Content-Encoding", coding}, {"ETag", "\"v1\""}};
    if (length >= 0)
        headers.append({"Content-Length", QByteArray::number(length)});
    return headers;
}

// The whole file in gzip, framed by the packed stream's length.
void sendGzipped(const QByteArray& content, Connection& c) {
    const QByteArray gzip = packed(content);
    c.send(responseHead(200, codedHeaders("gzip", gzip.size())) + gzip);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CodedReplyTest,
    ::testing::Values(
        CodedReplyCase{"GzipOfTheWholeFile", true, {sendGzipped, {}}, {"DownloadComplete"}, {}},
        CodedReplyCase{
            "GzipWithItsLengthWithoutASizeQuery", false, {sendGzipped, {}}, {"DownloadComplete"}, {}},
        CodedReplyCase{"DeflateInChunksWithoutASizeQuery",
                       false,
                       {[](const QByteArray& content, Connection& c) {
                            c.send(responseHead(200, codedHeaders("deflate") +
                                                         QList<QPair<QByteArray, QByteArray>>{
                                                             {"Transfer-Encoding", "chunked"}}) +
                                   chunked(packed(content, Packing::Deflate), 1000));
                        },
                        {}},
                       {"DownloadComplete"},
                       {}},
        // The reply's length is the packed stream's, but only half of the stream comes: the resume
        // starts the file again, never joining the file's own bytes to unpacked ones.
        CodedReplyCase{"GzipCutShort",
                       true,
                       {[](const QByteArray& content, Connection& c) {
                            const QByteArray gzip = packed(content);
                            c.send(responseHead(200, codedHeaders("gzip", gzip.size())) +
                                   gzip.left(gzip.size() / 2));
                            c.fin();
                        },
                        {}},
                       {"DownloadBroken(11)", "DownloadComplete"},
                       {"bytes=0-"}},
        CodedReplyCase{"GzipClosedEarlyWithoutALength",
                       false,
                       {[](const QByteArray& content, Connection& c) {
                            const QByteArray gzip = packed(content);
                            c.send(responseHead(200, codedHeaders("gzip")) + gzip.left(gzip.size() / 2));
                            c.fin();
                        },
                        {}},
                       {"DownloadBroken(11)", "DownloadComplete"},
                       {"bytes=0-"}},
        CodedReplyCase{"ACodingThatCannotBeUnpacked",
                       true,
                       {[](const QByteArray& content, Connection& c) {
                            const QByteArray body = content.left(1500);
                            c.send(responseHead(200, codedHeaders("br", body.size())) + body);
                        },
                        {}},
                       {"DownloadBroken(11)", "DownloadComplete"},
                       {"bytes=0-"}},
        // The rest of the file asked for by a range comes packed: it is refused, and the part file
        // keeps what it held.
        CodedReplyCase{"AGzipRangeToAResume",
                       false,
                       {[](const QByteArray& content, Connection& c) {
                            c.send(responseHead(200, {{"Content-Length", "20000"}, {"ETag", "\"v1\""}}) +
                                   content.left(10000));
                            c.rst();
                        },
                        [](const QByteArray& content, Connection& c) {
                            const QByteArray gzip = packed(content.mid(10000));
                            c.send(responseHead(206, codedHeaders("gzip", gzip.size()) +
                                                         QList<QPair<QByteArray, QByteArray>>{
                                                             {"Content-Range", "bytes 10000-19999/20000"}}) +
                                   gzip);
                        }},
                       {"DownloadBroken(11)", "DownloadBroken(0)", "DownloadComplete"},
                       {"bytes=10000-", "bytes=10000-"}}),
    [](const ::testing::TestParamInfo<CodedReplyCase>& info) { return std::string(info.param.name); });

// A size query gives 200 000 bytes and the ETag "d1", and replies of that version then lie: a gzip
// whose check fails (every byte unpacked but one changed), or a body short of the size queried or
// past it. The download's reply breaks, and so does the first resume's, also after the resume started
// the part file again (as it does after a packed reply, or one that ran past the size): the size
// queried stays known, and no body is written past it. The file server's own reply then completes.
struct LiarCase {
    const char* name;
    bool sizeQuery; // the size query comes first
    // The replies to the download and to the first resume; the second resume is answered as a file
    // server answers it.
    std::function<void(const QByteArray& content, Connection&)> replies[2];
    qint64 partAfter[2];     // the part file's size after each of those replies
    qint32 sizeAfter;        // the file's size as the control knows it after each
    QByteArrayList resumeAt; // the Range of the two resumes
    QByteArrayList ifRange;  // their If-Range
};

void PrintTo(const LiarCase& c, std::ostream* os) {
    *os << c.name;
}

class LiarTest : public DownloadFixture, public ::testing::WithParamInterface<LiarCase> {};

TEST_P(LiarTest, BreaksOnEveryAttemptAndNeverWritesPastTheSizeKnown) {
    const LiarCase& c = GetParam();
    const QByteArray content = randomBytes(200000, 44);
    const Script serveFile = fileScript(ServedFile{content, {}, "\"d1\""});
    std::atomic<int> gets{0};
    ScriptedHttpServer server([&](const Request& r, Connection& connection) {
        const int get = r.method == "GET" ? gets++ : -1;
        if (get == 0 || get == 1)
            c.replies[get](content, connection);
        else
            serveFile(r, connection);
    });
    control->setURL(server.url());
    if (c.sizeQuery) {
        control->Getinfo();
        ASSERT_TRUE(waitForEnd());
        ASSERT_EQ(control->fileSizeBytes(), 200000);
    }
    control->Download();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const size_t before = events.size();
        if (attempt > 0)
            control->ResumeDownload();
        ASSERT_TRUE(waitForEnd(before));
        if (attempt == 2)
            break;
        ASSERT_EQ(names(before).last(), "DownloadBroken(11)");
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo(target + ".part").size(), c.partAfter[attempt]);
        EXPECT_EQ(control->fileSizeBytes(), c.sizeAfter);
    }
    EXPECT_EQ(names().last(), "DownloadComplete");
    EXPECT_EQ(readAll(target), content);
    for (const RecordedEvent& e : events)
        EXPECT_LE(e.downloaded, 200000) << "written past the size of the file";
    std::vector<Request> getRequests;
    for (const Request& r : server.requests())
        if (r.method == "GET")
            getRequests.push_back(r);
    ASSERT_EQ(getRequests.size(), 3u);
    for (int resume = 0; resume < 2; ++resume) {
        EXPECT_EQ(getRequests[resume + 1].header("Range"), c.resumeAt.value(resume)) << resume;
        EXPECT_EQ(getRequests[resume + 1].header("If-Range"), c.ifRange.value(resume)) << resume;
    }
}

// A reply of the version "d1" in gzip, framed by its length.
void sendGzipOf(const QByteArray& body, Connection& c) {
    c.send(responseHead(200, {{"Content-Encoding", "gzip"},
                              {"ETag", "\"d1\""},
                              {"Content-Length", QByteArray::number(body.size())}}) +
           body);
}

void sendGzipWithOneByteChanged(const QByteArray& content, Connection& c) {
    sendGzipOf(gzipWithOneByteChanged(content, 99976), c);
}

void sendGzipOf150000(const QByteArray& content, Connection& c) {
    sendGzipOf(packed(content.left(150000)), c);
}

void sendGzipOf250000(const QByteArray& content, Connection& c) {
    sendGzipOf(packed(content + content.left(50000)), c);
}

void sendLengthOf250000(const QByteArray& content, Connection& c) {
    c.send(responseHead(200, {{"Content-Length", "250000"}, {"ETag", "\"d1\""}}) + content +
           content.left(50000));
}

// A gibibyte from about a megabyte.
void sendGzipOfAGibibyte(const QByteArray&, Connection& c) {
    sendGzipOf(gzipOfZeros(1024), c);
}

const QByteArrayList kRestarts = {"bytes=0-", "bytes=0-"};
const QByteArrayList kNoIfRange = {"", ""};

INSTANTIATE_TEST_SUITE_P(
    Replies, LiarTest,
    ::testing::Values(LiarCase{"AGzipWhoseCheckFails",
                               true,
                               {sendGzipWithOneByteChanged, sendGzipWithOneByteChanged},
                               {200000, 200000},
                               200000,
                               kRestarts,
                               kNoIfRange},
                      LiarCase{"AGzipWhoseCheckFailsWithoutASizeQuery",
                               false,
                               {sendGzipWithOneByteChanged, sendGzipWithOneByteChanged},
                               {200000, 200000},
                               0,
                               kRestarts,
                               kNoIfRange},
                      // The download's reply breaks at 100 000; the resume names the version it continues,
                      // and the whole file comes back in such a gzip.
                      LiarCase{"AGzipWhoseCheckFailsAnsweringAResume",
                               true,
                               {[](const QByteArray& content, Connection& c) {
                                    c.send(responseHead(200,
                                                        {{"Content-Length", "200000"}, {"ETag", "\"d1\""}}) +
                                           content.left(100000));
                                    c.rst();
                                },
                                sendGzipWithOneByteChanged},
                               {100000, 200000},
                               200000,
                               {"bytes=100000-", "bytes=0-"},
                               {"\"d1\"", ""}},
                      LiarCase{"AGzipOf150000",
                               true,
                               {sendGzipOf150000, sendGzipOf150000},
                               {150000, 150000},
                               200000,
                               kRestarts,
                               kNoIfRange},
                      LiarCase{"AGzipOf250000",
                               true,
                               {sendGzipOf250000, sendGzipOf250000},
                               {0, 0},
                               200000,
                               kRestarts,
                               kNoIfRange},
                      LiarCase{"ALengthOf250000",
                               true,
                               {sendLengthOf250000, sendLengthOf250000},
                               {0, 0},
                               200000,
                               kRestarts,
                               kNoIfRange},
                      LiarCase{"AGzipOfAGibibyte",
                               true,
                               {sendGzipOfAGibibyte, sendGzipOfAGibibyte},
                               {0, 0},
                               200000,
                               kRestarts,
                               kNoIfRange}),
    [](const ::testing::TestParamInfo<LiarCase>& info) { return std::string(info.param.name); });

// The size queried (200 000 bytes of the version "d1") is given up only when the server says the file
// changed, and the new version's size is then taken. A first reply breaks at 100 000; the resume names
// "d1" in If-Range and is answered by a part of another version or of another total (refused: the part
// file starts again), or by a whole file (the new version with its own length, unless it names the
// version If-Range named). The file server then serves the new version, of 250 000 bytes.
struct VersionChangeCase {
    const char* name;
    // The replies to the first and the second resume; empty: the file server's.
    std::function<void(const QByteArray& second, Connection&)> replies[2];
    QByteArray etagAfter;    // the new version's ETag
    QStringList ends;        // what each resume ends with
    qint32 sizeAfter;        // the file's size as the control knows it after the first resume
    QByteArrayList resumeAt; // the Range of each resume after the first
    QByteArrayList ifRange;  // and its If-Range
};

void PrintTo(const VersionChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionChangeTest : public DownloadFixture, public ::testing::WithParamInterface<VersionChangeCase> {};

TEST_P(VersionChangeTest, TakesTheNewSizeOnlyWhenTheServerSaysTheFileChanged) {
    const VersionChangeCase& c = GetParam();
    const QByteArray first = randomBytes(200000, 45);
    const QByteArray second = randomBytes(250000, 46);
    const Script serveFirst = fileScript(ServedFile{first, {}, "\"d1\""});
    const Script serveSecond = fileScript(ServedFile{second, {}, c.etagAfter});
    ScriptedHttpServer server([&](const Request& r, Connection& connection) {
        if (r.index == 0) {
            serveFirst(r, connection);
        } else if (r.index == 1) {
            connection.send(responseHead(200, {{"Content-Length", "200000"}, {"ETag", "\"d1\""}}) +
                            first.left(100000));
            connection.rst();
        } else if (r.index < 4 && c.replies[r.index - 2]) {
            c.replies[r.index - 2](second, connection);
        } else {
            serveSecond(r, connection);
        }
    });
    control->setURL(server.url());
    control->Getinfo();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(control->fileSizeBytes(), 200000);
    control->Download();
    ASSERT_TRUE(waitForEnd(1));
    ASSERT_EQ(names().last(), "DownloadBroken(11)");
    for (qsizetype resume = 0; resume < c.ends.size(); ++resume) {
        SCOPED_TRACE(resume);
        const size_t before = events.size();
        control->ResumeDownload();
        ASSERT_TRUE(waitForEnd(before));
        ASSERT_EQ(names(before).last(), c.ends[resume]);
        const Request request = server.requests().back();
        if (resume == 0) {
            EXPECT_EQ(control->fileSizeBytes(), c.sizeAfter);
            EXPECT_EQ(request.header("If-Range"), "\"d1\"");
        } else {
            EXPECT_EQ(request.header("Range"), c.resumeAt.value(resume - 1));
            EXPECT_EQ(request.header("If-Range"), c.ifRange.value(resume - 1));
        }
    }
    EXPECT_EQ(readAll(target), second);
}

// The rest of the new version in answer to the resume, naming `etag`.
std::function<void(const QByteArray&, Connection&)> partNaming(const QByteArray& etag) {
    return [etag](const QByteArray& second, Connection& c) {
        c.send(responseHead(206, {{"Content-Range", "bytes 100000-249999/250000"},
                                  {"Content-Length", "150000"},
                                  {"ETag", etag}}) +
               second.mid(100000));
    };
}

// The whole new version in answer to the resume, with its length, naming `etag` (none when empty).
std::function<void(const QByteArray&, Connection&)> wholeFileNaming(const QByteArray& etag) {
    return [etag](const QByteArray& second, Connection& c) {
        Headers headers = {{"Content-Length", "250000"}};
        if (!etag.isEmpty())
            headers.append({"ETag", etag});
        c.send(responseHead(200, headers) + second);
    };
}

const QStringList kRefusedThenWhole = {"DownloadBroken(0)", "DownloadComplete"};

INSTANTIATE_TEST_SUITE_P(
    Replies, VersionChangeTest,
    ::testing::Values(
        VersionChangeCase{"APartOfAnotherVersion",
                          {partNaming("\"d2\""), {}},
                          "\"d2\"",
                          kRefusedThenWhole,
                          250000,
                          {"bytes=0-"},
                          {""}},
        VersionChangeCase{"APartOfAnotherTotal",
                          {partNaming("\"d1\""), {}},
                          "\"d1\"",
                          kRefusedThenWhole,
                          250000,
                          {"bytes=0-"},
                          {""}},
        VersionChangeCase{"AWholeFileWithoutValidators",
                          {wholeFileNaming({}), {}},
                          "\"d2\"",
                          {"DownloadComplete"},
                          250000,
                          {},
                          {}},
        VersionChangeCase{"AWholeFileOfAnotherVersion",
                          {wholeFileNaming("\"d2\""), {}},
                          "\"d2\"",
                          {"DownloadComplete"},
                          250000,
                          {},
                          {}},
        // A whole file that names the version If-Range asked for comes from a server that sends no
        // ranges: the size queried for that version still holds.
        VersionChangeCase{"AWholeFileOfTheVersionAskedFor",
                          {wholeFileNaming("\"d1\""), {}},
                          "\"d2\"",
                          {"DownloadBroken(11)", "DownloadComplete"},
                          200000,
                          {"bytes=0-"},
                          {""}},
        // After that, the part file started again is begun by a part of another version whose total is
        // not told: the size queried is not its size, and it is whole once a 416 says so.
        VersionChangeCase{"APartOfUnknownTotalBeginningThePartFileAgain",
                          {wholeFileNaming("\"d1\""),
                           [](const QByteArray& second, Connection& c) {
                               c.send(responseHead(206, {{"Content-Range", "bytes 0-249999/*"},
                                                         {"Content-Length", "250000"},
                                                         {"ETag", "\"d2\""}}) +
                                      second);
                           }},
                          "\"d2\"",
                          {"DownloadBroken(11)", "DownloadBroken(11)", "DownloadComplete"},
                          200000,
                          {"bytes=0-", "bytes=250000-"},
                          {"", "\"d2\""}}),
    [](const ::testing::TestParamInfo<VersionChangeCase>& info) { return std::string(info.param.name); });

// Over https a body that only the close of the connection ends is whole only after the server's
// close_notify; a close without it breaks the download, which a resume then completes. A length or a
// size query still proves a body whole without it.
struct TlsCloseCase {
    const char* name;
    bool sizeQuery; // the size query comes first
    bool length;    // the download's reply gives the file's length
    int sent;       // bytes of the 20 000 that the reply sends before the server closes
    TlsFront::Ending ending;
    QStringList ends;        // what the download and the resume end with
    QByteArrayList resumeAt; // the Range the resume asks for
};

void PrintTo(const TlsCloseCase& c, std::ostream* os) {
    *os << c.name;
}

class TlsCloseTest : public ResumingFixture, public ::testing::WithParamInterface<TlsCloseCase> {
protected:
    TrustTestCertificates trust;
};

TEST_P(TlsCloseTest, CompletesOnlyWhenTheEndIsProven) {
    const TlsCloseCase& c = GetParam();
    const QByteArray content = randomBytes(20000, 42);
    ScriptedHttpServer server(wholeFileAnsweredBy(content, [&](Connection& connection) {
        QList<QPair<QByteArray, QByteArray>> headers = {{"ETag", "\"v1\""}};
        if (c.length)
            headers.append({QByteArray("Content-Length"), "20000"});
        connection.send(responseHead(200, headers) + content.left(c.sent));
        connection.fin();
    }));
    TlsFront front(server.port(), TlsFront::Certificate::Localhost, c.ending);
    control->setURL(front.url());
    runSteps(server, c.sizeQuery, 20000, c.ends, c.resumeAt);
    EXPECT_EQ(readAll(target), content);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TlsCloseTest,
    ::testing::Values(
        // With no size anywhere, only the server's close_notify ends the body.
        TlsCloseCase{"NoSizeClosedWithCloseNotify",
                     false,
                     false,
                     20000,
                     TlsFront::Ending::CloseNotify,
                     {"DownloadComplete"},
                     {}},
        // Every byte came but the end is unproven: the resume's range lies past the file's end, and
        // the server's 416 says the file is just what the part file holds.
        TlsCloseCase{"NoSizeWholeWithoutCloseNotify",
                     false,
                     false,
                     20000,
                     TlsFront::Ending::Bare,
                     {"DownloadBroken(11)", "DownloadComplete"},
                     {"bytes=20000-"}},
        TlsCloseCase{"NoSizeCutWithoutCloseNotify",
                     false,
                     false,
                     10000,
                     TlsFront::Ending::Bare,
                     {"DownloadBroken(11)", "DownloadComplete"},
                     {"bytes=10000-"}},
        // A length, or the size queried, proves the body whole without it, and a cut still breaks.
        TlsCloseCase{"ALengthWholeWithoutCloseNotify",
                     false,
                     true,
                     20000,
                     TlsFront::Ending::Bare,
                     {"DownloadComplete"},
                     {}},
        TlsCloseCase{"ALengthCutWithCloseNotify",
                     false,
                     true,
                     10000,
                     TlsFront::Ending::CloseNotify,
                     {"DownloadBroken(11)", "DownloadComplete"},
                     {"bytes=10000-"}},
        TlsCloseCase{"SizeQueriedWholeWithoutCloseNotify",
                     true,
                     false,
                     20000,
                     TlsFront::Ending::Bare,
                     {"DownloadComplete"},
                     {}},
        TlsCloseCase{"SizeQueriedCutWithoutCloseNotify",
                     true,
                     false,
                     10000,
                     TlsFront::Ending::Bare,
                     {"DownloadBroken(11)", "DownloadComplete"},
                     {"bytes=10000-"}}),
    [](const ::testing::TestParamInfo<TlsCloseCase>& info) { return std::string(info.param.name); });

// Every byte of a file of 20 000 bytes came in a reply without a length (after a size query, where the
// case has one), but its end was not proven (over https a close without close_notify, over http a
// reset, or short of the size queried), so the download broke. The resume
// asks for "bytes=20000-" and the server answers 416 with the case's headers. The part file is proven
// whole only by a "bytes */20000" of the version the resume named in If-Range by a strong validator,
// or of a server that names no version at all; any other 416 still breaks.
struct UnsatisfiedRangeCase {
    const char* name;
    bool https;
    int queriedSize;    // the size a size query gives first; 0: no size query
    Headers validators; // the whole reply's
    QByteArray ifRange; // what the resume names
    Headers reply;      // the 416's headers besides its length
    bool complete;      // the resume completes (else it breaks and the part file waits)
};

void PrintTo(const UnsatisfiedRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsatisfiedRangeTest : public ResumingFixture,
                             public ::testing::WithParamInterface<UnsatisfiedRangeCase> {
protected:
    TrustTestCertificates trust;
};

TEST_P(UnsatisfiedRangeTest, ProvesThePartFileWholeOnlyForItsOwnVersionAndSize) {
    const UnsatisfiedRangeCase& c = GetParam();
    const QByteArray content = randomBytes(20000, 43);
    ScriptedHttpServer server([&](const Request& r, Connection& connection) {
        if (r.method == "HEAD") {
            connection.send(responseHead(
                200, c.validators + Headers{{"Content-Length", QByteArray::number(c.queriedSize)}}));
        } else if (r.header("Range").isEmpty()) {
            connection.send(responseHead(200, c.validators) + content);
            c.https ? connection.fin() : connection.rst();
        } else {
            connection.send(responseHead(416, c.reply + Headers{{"Content-Length", "0"}}));
        }
    });
    TlsFront front(server.port(), TlsFront::Certificate::Localhost, TlsFront::Ending::Bare);
    control->setURL(c.https ? front.url() : server.url());
    const QString ending =
        c.complete ? QStringLiteral("DownloadComplete") : QStringLiteral("DownloadBroken(11)");
    runSteps(server, c.queriedSize > 0, c.queriedSize, {"DownloadBroken(11)", ending}, {"bytes=20000-"});
    EXPECT_EQ(server.requests().back().header("If-Range"), c.ifRange);
    if (c.complete) {
        EXPECT_EQ(readAll(target), content);
        EXPECT_EQ(control->fileSizeBytes(), 20000);
        EXPECT_EQ(control->Mode(), korvabel::FileDownload::Idle);
    } else {
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(readAll(target + ".part"), content);
        EXPECT_EQ(control->downloadedBytes(), 20000);
    }
}

const QByteArray kWholeRange = "bytes */20000";
const QByteArray kReplyDate = "Wed, 08 Dec 2010 10:00:00 GMT";

INSTANTIATE_TEST_SUITE_P(
    Resumes, UnsatisfiedRangeTest,
    ::testing::Values(
        // A reply to the part file's version that need not name it again; a server without
        // validators, trusted with ranges as with a 206; a strong date.
        UnsatisfiedRangeCase{"HttpResetStrongETag",
                             false,
                             0,
                             {{"ETag", "\"v1\""}},
                             "\"v1\"",
                             {{"Content-Range", kWholeRange}},
                             true},
        UnsatisfiedRangeCase{"NoValidatorsAtAll", true, 0, {}, "", {{"Content-Range", kWholeRange}}, true},
        UnsatisfiedRangeCase{"StrongDate",
                             true,
                             0,
                             {{"Last-Modified", kLastModified}, {"Date", kReplyDate}},
                             kLastModified,
                             {{"Content-Range", kWholeRange}, {"Last-Modified", kLastModified}},
                             true},
        // Another size, another version, a size known for the version that differs, or no unsatisfied
        // range at all.
        UnsatisfiedRangeCase{"LargerTotal",
                             true,
                             0,
                             {{"ETag", "\"v1\""}},
                             "\"v1\"",
                             {{"Content-Range", "bytes */30000"}, {"ETag", "\"v1\""}},
                             false},
        UnsatisfiedRangeCase{"SmallerTotal",
                             false,
                             0,
                             {{"ETag", "\"v1\""}},
                             "\"v1\"",
                             {{"Content-Range", "bytes */19999"}, {"ETag", "\"v1\""}},
                             false},
        UnsatisfiedRangeCase{"AnotherETag",
                             true,
                             0,
                             {{"ETag", "\"v1\""}},
                             "\"v1\"",
                             {{"Content-Range", kWholeRange}, {"ETag", "\"v2\""}},
                             false},
        UnsatisfiedRangeCase{"AnotherDate",
                             true,
                             0,
                             {{"Last-Modified", kLastModified}, {"Date", kReplyDate}},
                             kLastModified,
                             {{"Content-Range", kWholeRange}, {"Last-Modified", kReplyDate}},
                             false},
        UnsatisfiedRangeCase{"AVersionWhereThePartFileNamedNone",
                             true,
                             0,
                             {},
                             "",
                             {{"Content-Range", kWholeRange}, {"ETag", "\"v2\""}},
                             false},
        UnsatisfiedRangeCase{"AnotherSizeQueried",
                             true,
                             30000,
                             {{"ETag", "\"v1\""}},
                             "\"v1\"",
                             {{"Content-Range", kWholeRange}, {"ETag", "\"v1\""}},
                             false},
        UnsatisfiedRangeCase{"NoUnsatisfiedRange",
                             true,
                             0,
                             {{"ETag", "\"v1\""}},
                             "\"v1\"",
                             {{"Content-Range", "bytes 0-19999/20000"}, {"ETag", "\"v1\""}},
                             false}),
    [](const ::testing::TestParamInfo<UnsatisfiedRangeCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, EveryByteOfAChunkedFileWithoutItsZeroChunkIsStillABreak) {
    // Every byte of the file arrives, but the body never ends: the download is not complete.
    const QByteArray content = randomBytes(2500, 17);
    for (const bool pauseBeforeClose : {false, true}) {
        SCOPED_TRACE(pauseBeforeClose ? "pause, then close" : "close at once");
        ScriptedHttpServer server([&](const Request&, Connection& c) {
            c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) +
                   chunked(content, 1000, /*lastChunk=*/false));
            if (pauseBeforeClose)
                c.pause(150);
            c.fin();
        });
        events.clear();
        control->setURL(server.url());
        control->Download();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(names().last(), "DownloadBroken(11)");
        EXPECT_FALSE(names().contains("DownloadComplete"));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo(target + ".part").size(), 2500);
    }
}

TEST_F(DownloadTest, ErrorStatusesAndRefusedConnectionsBreakWithoutMakingAFile) {
    const QByteArray content = randomBytes(1500, 6);
    quint16 closedPort = 0;
    {
        ScriptedHttpServer gone(fileScript(content));
        closedPort = gone.port();
    }
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/missing")
            c.send(responseHead(404, {{"Content-Length", "9"}}) + "not found");
        else if (r.path == "/error")
            c.send(responseHead(500, {{"Content-Length", "0"}}));
        else if (r.path == "/unsatisfiable")
            c.send(responseHead(416, {{"Content-Length", "0"}}));
        else
            fileScript(content)(r, c);
    });
    const QStringList urls = {server.url("/missing"), server.url("/error"), server.url("/unsatisfiable"),
                              QStringLiteral("http://127.0.0.1:%1/file.bin").arg(closedPort)};
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        for (const bool sizeQuery : {true, false}) {
            events.clear();
            control->setURL(url);
            sizeQuery ? control->Getinfo() : control->Download();
            ASSERT_TRUE(waitForEnd());
            EXPECT_EQ(names(), QStringList{"DownloadBroken(11)"});
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(control->fileNumber(), 0);
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_FALSE(QFileInfo::exists(target + ".part"));
        }
    }
    // The control is still usable.
    events.clear();
    control->setURL(server.url());
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names().last(), "DownloadComplete");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, RepliesWithoutALengthDownloadCompletely) {
    const QByteArray content = randomBytes(5000, 7);
    ScriptedHttpServer server([&](const Request& r, Connection& c) {
        if (r.path == "/chunked") {
            const QByteArray body = chunked(content, 700);
            c.send(responseHead(200, {{"Transfer-Encoding", "chunked"}}) + body.left(2000));
            c.pause(100);
            c.send(body.mid(2000));
        } else { // ended by closing the connection
            c.send(responseHead(200) + content);
            c.fin();
        }
    });
    for (const QString path : {"/chunked", "/closed"}) {
        SCOPED_TRACE(path.toStdString());
        events.clear();
        control->setURL(server.url(path));
        control->Download();
        ASSERT_TRUE(waitForEnd());
        ASSERT_EQ(names().last(), "DownloadComplete");
        EXPECT_EQ(events.size(), 6u); // five pieces: four of 1024, one of 904
        EXPECT_EQ(events[3].chunkSize, 1024);
        EXPECT_EQ(events[4].chunkSize, 904);
        EXPECT_EQ(control->FileSize(), 5); // 4.88 kB
        EXPECT_EQ(readAll(target), content);
    }
}

TEST_F(DownloadTest, AServerThatFallsSilentBreaksTheDownloadAfterTheRequestTimeout) {
    const QByteArray content = randomBytes(2500, 16);
    ScriptedHttpServer server([&](const Request&, Connection& c) {
        c.send(responseHead(200, {{"Content-Length", "2500"}}) + content.left(1100));
        c.pause(2500);
    });
    control->setURL(server.url());
    control->setRequestTimeout(1);
    control->Download();
    ASSERT_TRUE(waitForEnd());
    // Every byte that arrived before the server fell silent is kept: a full piece, then the rest.
    EXPECT_EQ(names(), (QStringList{"ChunkCompleted", "ChunkCompleted", "DownloadBroken(11)"}));
    EXPECT_EQ(events[1].chunkSize, 76);
    EXPECT_EQ(control->downloadedBytes(), 1100);
    EXPECT_EQ(QFileInfo(target + ".part").size(), 1100);
}

TEST_F(DownloadTest, AnEmptyReplyMakesAnEmptyFileAndCompletesAtOnce) {
    ScriptedHttpServer server([](const Request&, Connection& c) {
        c.send(responseHead(200, {{"Content-Length", "0"}}));
    });
    control->setURL(server.url());
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names(), QStringList{"DownloadComplete"});
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(DownloadTest, DataArrivingInBurstsStillComesInFullPieces) {
    const QByteArray content = randomBytes(2500, 8);
    ScriptedHttpServer server([&](const Request&, Connection& c) {
        c.send(responseHead(200, {{"Content-Length", "2500"}}) + content.left(700));
        c.pause(150);
        c.send(content.mid(700, 700));
        c.pause(150);
        c.send(content.mid(1400));
    });
    control->setURL(server.url());
    control->Download();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(names(),
              (QStringList{"ChunkCompleted", "ChunkCompleted", "ChunkCompleted", "DownloadComplete"}));
    EXPECT_EQ(events[0].chunkSize, 1024);
    EXPECT_EQ(events[1].chunkSize, 1024);
    EXPECT_EQ(events[2].chunkSize, 452);
    EXPECT_EQ(readAll(target), content);
}

// The size query and the download read a length alike, as the transfer frames the body by it: one
// answer for each length, and no file for a download that cannot go on.
TEST_F(DownloadTest, LengthsBeyondALongOrUnreadableBreakTheDownload) {
    struct Case {
        QByteArray length;
        QString expected;
    };
    const std::vector<Case> cases = {{"3000000000", "DownloadBroken(6)"},
                                     {"99999999999999999999", "DownloadBroken(6)"},
                                     {"-5", "DownloadBroken(13)"},
                                     {"+100000", "DownloadBroken(13)"},
                                     {"many", "DownloadBroken(13)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length.toStdString());
        ScriptedHttpServer server([&](const Request&, Connection& conn) {
            conn.send(responseHead(200, {{"Content-Length", c.length}}) + "abc");
            conn.pause(100);
        });
        for (const bool sizeQuery : {true, false}) {
            events.clear();
            control->setURL(server.url());
            sizeQuery ? control->Getinfo() : control->Download();
            ASSERT_TRUE(waitForEnd());
            EXPECT_EQ(names(), QStringList{c.expected});
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_FALSE(QFileInfo::exists(target + ".part"));
        }
    }
}

TEST_F(DownloadTest, AFileCutShortBehindTheControlsBackIsCaughtAndResumedFromItsRealLength) {
    const QByteArray content = randomBytes(2500, 9);
    ScriptedHttpServer server(fileScript(content));
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 1024) {
            QFile part(target + ".part");
            part.resize(0);
        }
    };
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names(), (QStringList{"ChunkCompleted", "DownloadBroken(0)"}));
    EXPECT_EQ(control->downloadedBytes(), 0);

    onChunk = nullptr;
    const size_t before = events.size();
    control->ResumeDownload();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before).last(), "DownloadComplete");
    EXPECT_EQ(server.requests().at(1).header("Range"), "bytes=0-");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, ADownloadAfterACancelStartsAnEmptyFile) {
    const QByteArray content = randomBytes(3000, 10);
    ScriptedHttpServer server(fileScript(content));
    control->setURL(server.url());
    onChunk = [&] {
        if (control->downloadedBytes() == 1024)
            control->Cancel();
    };
    control->Download();
    settleOnceStopped();
    onChunk = nullptr;
    const size_t before = events.size();
    control->Download();
    ASSERT_TRUE(waitForEnd(before));
    EXPECT_EQ(names(before).last(), "DownloadComplete");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, ThePartFileIsNeverOpenedThroughALinkAndTheTargetLinkIsReplaced) {
    const QByteArray content = randomBytes(1200, 11);
    ScriptedHttpServer server(fileScript(content));
    const QString victim = folder.filePath(QStringLiteral("victim.txt"));
    writeFile(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, target + ".part"));
    control->setURL(server.url());
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names(), QStringList{"DownloadBroken(75)"});
    EXPECT_EQ(readAll(victim), "keep me");
    EXPECT_EQ(control->fileNumber(), 0);

    // The control stays usable; a link standing at the target itself is replaced, not followed.
    QFile::remove(target + ".part");
    ASSERT_TRUE(QFile::link(victim, target));
    events.clear();
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names().last(), "DownloadComplete");
    EXPECT_EQ(readAll(victim), "keep me");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, AFailedOpenLeavesTheControlUsable) {
    const QByteArray content = randomBytes(1200, 12);
    ScriptedHttpServer server(fileScript(content));
    control->setURL(server.url());
    control->setDownloadtoFile(folder.filePath(QStringLiteral("no-such-folder/file.bin")));
    control->Download();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names(), QStringList{"DownloadBroken(76)"});
    EXPECT_EQ(control->fileNumber(), 0);

    events.clear();
    control->setDownloadtoFile(target);
    control->ResumeDownload(); // nothing was written: it starts from the beginning
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names().last(), "DownloadComplete");
    EXPECT_EQ(server.requests().at(1).header("Range"), "");
    EXPECT_EQ(readAll(target), content);
}

TEST_F(DownloadTest, AnIdleControlCompletesAResumeAtOnceAndIgnoresACancel) {
    control->Cancel();
    EXPECT_EQ(control->Mode(), 0);
    EXPECT_TRUE(events.empty());
    control->ResumeDownload();
    EXPECT_EQ(names(), QStringList{"DownloadComplete"});
}

TEST_F(DownloadTest, AddressesThatAreNotHttpOrSendCredentialsInTheClearAreRefusedAtTheCall) {
    ScriptedHttpServer server(fileScript("x"));
    struct Case {
        QString url;
        QString userName;
        int number; // the method's error
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ftp://127.0.0.1/file.bin"), {}, 5},
        {QStringLiteral("file:///etc/passwd"), {}, 5},
        {QStringLiteral("not an address"), {}, 5},
        {server.url(), QStringLiteral("user"), 70},
        {QStringLiteral("http://user:secret@127.0.0.1:%1/file.bin").arg(server.port()), {}, 70}};
    auto errorOf = [](const std::function<void()>& method) {
        try {
            method();
        } catch (const korvabel::HostError& e) {
            EXPECT_FALSE(e.description().isEmpty());
            return e.number();
        }
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        control->setURL(c.url);
        control->setUserName(c.userName);
        control->setPassword(c.userName.isEmpty() ? QString() : QStringLiteral("secret"));
        EXPECT_EQ(errorOf([&] { control->Download(); }), c.number);
        EXPECT_EQ(control->requestVerb(), "GET");
        EXPECT_EQ(control->Mode(), 1);
        EXPECT_EQ(errorOf([&] { control->Getinfo(); }), c.number);
    }
    settle(100);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(DownloadTest, AMethodCalledWhileARequestRunsGivesItsErrorToTheHost) {
    ScriptedHttpServer server([](const Request&, Connection& c) { c.pause(2000); });
    control->setURL(server.url());
    control->setUserName({});
    control->Getinfo();
    ASSERT_TRUE(control->StillExecuting());
    try {
        control->Download();
        ADD_FAILURE() << "no error";
    } catch (const korvabel::HostError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    control->Cancel();
}

TEST_F(DownloadTest, ALengthSentTwiceIsReadWhenBothAgreeAndRefusedWhenTheyDiffer) {
    const QByteArray content = randomBytes(2500, 14);
    struct Case {
        QList<QPair<QByteArray, QByteArray>> headers;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{{"Content-Length", "2500"}, {"Content-Length", "2500"}}, "DownloadComplete"},
        {{{"Content-Length", "2500, 2500"}}, "DownloadComplete"},
        {{{"Content-Length", "2500"}, {"Content-Length", "2400"}}, "DownloadBroken(13)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString() + " " + c.headers.at(0).second.toStdString());
        ScriptedHttpServer server([&](const Request& r, Connection& conn) {
            conn.send(responseHead(200, c.headers) + (r.method == "HEAD" ? QByteArray() : content));
        });
        control->setURL(server.url());
        events.clear();
        control->Getinfo();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(names(), QStringList{c.expected == "DownloadComplete" ? "GetinfoCompleted" : c.expected});
        events.clear();
        control->Download();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(names().last(), c.expected);
        if (c.expected == "DownloadComplete") {
            EXPECT_EQ(control->FileSize(), 2);
            EXPECT_EQ(readAll(target), content);
        }
    }
}

TEST_F(DownloadTest, AFifoInThePartFilesPlaceIsRefusedWithoutWaitingOnIt) {
    const QByteArray content = randomBytes(1200, 15);
    ScriptedHttpServer server(fileScript(content));
    const QByteArray fifo = QFile::encodeName(target + ".part");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Should the control open the FIFO for writing and wait for a reader, this reader frees it after
    // a while, and says so.
    std::atomic<bool> done{false}, freed{false};
    std::thread rescuer([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) {
            freed = true;
            const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::close(fd);
        }
    });
    control->setURL(server.url());
    control->Download();
    const bool ended = waitForEnd();
    done = true;
    rescuer.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(freed) << "the control waited on the FIFO";
    EXPECT_EQ(names(), QStringList{"DownloadBroken(75)"});
    EXPECT_EQ(control->fileNumber(), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(HttpDateTest, AllThreeFormsAreReadAndTurnedIntoLocalTime) {
    // The tests run with TZ=Europe/Istanbul: UTC+2 in 2003 and 2010 winters, UTC+3 in 2010 summer.
    struct Case {
        const char* header;
        QDateTime local;
    };
    const std::vector<Case> cases = {
        {"Tue, 07 Dec 2010 23:30:00 GMT", QDateTime(QDate(2010, 12, 8), QTime(1, 30))},
        {"Tuesday, 07-Dec-10 23:30:00 GMT", QDateTime(QDate(2010, 12, 8), QTime(1, 30))},
        {"Tue Dec  7 23:30:00 2010", QDateTime(QDate(2010, 12, 8), QTime(1, 30))},
        {"Mon, 03 Mar 2003 07:45:04 GMT", QDateTime(QDate(2003, 3, 3), QTime(9, 45, 4))},
        {"Thu, 01 Jul 2010 12:00:00 GMT", QDateTime(QDate(2010, 7, 1), QTime(15, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(korvabel::fromOleDate(korvabel::fileDateFromHeader(QString::fromLatin1(c.header))),
                  c.local);
    }
    for (const char* unreadable : {"", "yesterday", "Tue, 32 Dec 2010 23:30:00 GMT",
                                   "Tue, 07 Dec 2010 25:30:00 GMT", "Tue, 07 Foo 2010 23:30:00 GMT"})
        EXPECT_EQ(korvabel::fileDateFromHeader(QString::fromLatin1(unreadable)), 0.0) << unreadable;
}

TEST_F(DownloadTest, ASizeQueryWithoutADateGivesFileDateZero) {
    ScriptedHttpServer server(fileScript(randomBytes(100, 13)));
    control->setURL(server.url());
    control->Getinfo();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(names(), QStringList{"GetinfoCompleted"});
    EXPECT_EQ(control->FileDate(), 0.0);
    EXPECT_EQ(control->fileSizeBytes(), 100);
}
