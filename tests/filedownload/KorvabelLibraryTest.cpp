// libKorvabel.so as a host sees it (loaded by name, the class found through its metadata, reached
// through its meta-object), and the host program korvabel-host downloading from the scripted server
// and from a real nginx on loopback.

#include "platform/host/Dispatch.h"
#include "platform/host/Errors.h"
#include "tests/filedownload/ScriptedHttpServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPluginLoader>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace testing_http;

namespace {

// Hex digests keep a failed comparison short: gtest prints two strings of 64 characters instead of
// up to 1 500 000 bytes of file content.
QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What one run of the host program left behind. An exitCode of -1 means that the program crashed
// or did not finish in time, so it equals none of the statuses the tests expect (0 to 3).
struct HostRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Starts the program named by the KORVABEL_HOST variable and blocks until it ends. The scripted
// server answers on threads of its own, so blocking the test's thread here does not hold up its
// replies. A program that cannot be started also takes the "did not finish" path, with no lines
// and exitCode -1.
HostRun runHost(const QStringList& arguments) {
    QProcess process;
    process.setProgram(qEnvironmentVariable("KORVABEL_HOST"));
    process.setArguments(arguments);
    process.start();
    HostRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // The second wait collects the killed process, so that `process` is not destroyed while
        // its child still runs.
        process.waitForFinished();
        run.errors = QStringLiteral("korvabel-host did not finish");
        return run;
    }
    // exitCode() means nothing after a crash, so only a normal exit passes its value on.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Skipping empty parts drops the empty string after the last newline, so lines.last() is the
    // last line printed and whole lists can be compared.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Takes the second word of each chunk event: "ChunkCompleted ChunkSize=452 DownloadedSize=2" gives
// "ChunkSize=452". Tests use it where the order and size of the pieces matter but the other events
// do not.
QStringList chunkLines(const QStringList& lines) {
    QStringList chunks;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("ChunkCompleted")))
            chunks << line.section(' ', 1, 1);
    return chunks;
}

// The assertion needs a function returning void and leaves only this function: when the file
// cannot be opened the test is marked as failed, but the caller goes on. The destructor of `f`
// flushes and closes the file, so it is complete on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Uses only what a host has without the library's headers: the JSON metadata, the meta-object and
// calls by name. The identifiers, the member names and their order are the contract with hosts, so
// a renamed or reordered member fails here even though the library itself still builds.
TEST(KorvabelLibraryTest, LoadsByNameAndOffersFileDownloadWithItsIdentityMembersAndEvents) {
    // The path comes from the environment. Destroying the loader does not unload the library, as
    // only an explicit unload() does.
    QPluginLoader loader(qEnvironmentVariable("KORVABEL_LIBRARY"));
    QObject* library = loader.instance();
    ASSERT_NE(library, nullptr) << loader.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(loader.fileName()).fileName() == "libKorvabel.so");

    const QJsonObject meta = loader.metaData().value("MetaData").toObject();
    EXPECT_EQ(meta.value("TypeLibID").toString(), "{19B0AB15-7AFE-4F5D-9802-A8FBD2DED958}");
    // A missing key or an empty array yields an undefined value and then an empty object, so wrong
    // metadata shows up as failed comparisons below and not as a crash.
    const QJsonObject cls = meta.value("Classes").toArray().at(0).toObject();
    EXPECT_EQ(cls.value("Name").toString(), "FileDownload");
    EXPECT_EQ(cls.value("ClassID").toString(), "{E63DE344-7B48-4C2D-B665-016FB7D9B10B}");
    EXPECT_EQ(cls.value("InterfaceID").toString(), "{1870E3FD-1FBA-474B-9340-466809F34DC6}");
    EXPECT_EQ(cls.value("EventInterfaceID").toString(), "{AA102E33-A3B9-4ECB-961B-B11B51F74B77}");

    QWidget window;
    QWidget* control = nullptr;
    ASSERT_TRUE(QMetaObject::invokeMethod(library, "createControl", Q_RETURN_ARG(QWidget*, control),
                                          Q_ARG(QString, "FileDownload"), Q_ARG(QWidget*, &window)));
    ASSERT_NE(control, nullptr);
    // Starts as a non-null dummy that is never dereferenced. Only a call that really ran and
    // returned null can make it null, so a method that was not found cannot pass for a refused
    // class name.
    QWidget* none = reinterpret_cast<QWidget*>(1);
    QMetaObject::invokeMethod(library, "createControl", Q_RETURN_ARG(QWidget*, none), Q_ARG(QString, "Other"),
                              Q_ARG(QWidget*, &window));
    EXPECT_EQ(none, nullptr);

    // The class name here carries its C++ namespace, while hosts ask for the plain "FileDownload".
    // The ClassID has to be the same in the meta-object as in the plugin's metadata above.
    const QMetaObject* mo = control->metaObject();
    EXPECT_STREQ(mo->className(), "korvabel::FileDownload");
    EXPECT_STREQ(mo->classInfo(mo->indexOfClassInfo("ClassID")).value(),
                 "{E63DE344-7B48-4C2D-B665-016FB7D9B10B}");
    QStringList properties;
    // Starting at propertyOffset() leaves out what the class inherits from its bases, such as
    // QWidget's own properties. The comparison of lists also fixes the order of declaration.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        properties << QString::fromLatin1(mo->property(i).name());
    EXPECT_EQ(properties, (QStringList{"Mode", "RetryCount", "ChunkSize", "Align", "Appearance",
                                       "BorderStyle", "Orientation", "Password", "RemotePort", "Scrolling",
                                       "StillExecuting", "URL", "RequestTimeout", "MousePointer", "UserName",
                                       "DownloadtoFile", "FileDate", "FileSize", "DownloadedSize"}));
    QStringList methods, signalList;
    // Sorts the class's own entries into signals and public invokable methods. A slot has a method
    // type of its own and lands in neither list, so turning a method into a slot would make the
    // comparison fail.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal)
            signalList << QString::fromLatin1(m.methodSignature());
        else if (m.methodType() == QMetaMethod::Method && m.access() == QMetaMethod::Public)
            methods << QString::fromLatin1(m.methodSignature());
    }
    EXPECT_EQ(signalList, (QStringList{"GetinfoCompleted()", "DownloadComplete()", "DownloadBroken(int)",
                                       "ChunkCompleted()"}));
    EXPECT_EQ(methods, (QStringList{"Getinfo()", "Download()", "ResumeDownload()", "Cancel()"}));

    // An error starting a request reaches the host as the method's error, with its number.
    control->setProperty("URL", "ftp://127.0.0.1/file.bin");
    host::QObjectDispatch dispatch(control);
    try {
        dispatch.call("Download");
        // Reached only when the call returns normally. Without it a Download that accepts the ftp
        // URL would pass unnoticed, as the checks in the handler would not run.
        ADD_FAILURE() << "no error";
    } catch (const host::HostError& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_EQ(control->property("Mode").toInt(), 1);
    // Deleted while `window` still exists: a child widget that goes first takes itself off its
    // parent's list, so the parent does not delete it again.
    delete control;
}

// gtest builds a new fixture for each test, so every test has a temporary folder of its own,
// removed with the fixture. Runs within one test share that folder, which is why the tests with
// loops remove earlier output themselves.
class HostProgramTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }
    // The marker for a file that cannot be opened keeps it apart from an empty file, and its
    // digest differs from that of any content used here.
    QByteArray fileBytes(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir folder;
};

// 2500 bytes arrive as 1024 + 1024 + 452. The sizes printed are whole units of 1024 bytes: 2500 /
// 1024 gives FileSize=2, and the running total goes 1024, 2048, 2500, printed as 1, 2, 2. The date
// expected is two hours ahead of the server's GMT value, which carries 23:30 on the 7th over
// midnight to 01:30 on the 8th.
TEST_F(HostProgramTest, DownloadsA2500ByteFileInThreePiecesAndPrintsEachEvent) {
    const QByteArray content = randomBytes(2500, 31);
    ScriptedHttpServer server(fileScript(content, "Tue, 07 Dec 2010 23:30:00 GMT"));
    const HostRun run = runHost({server.url(), path("out.bin")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The whole output is compared, so an extra, missing or misplaced event fails too. It also
    // fixes that the size query completes before "> Download" starts the transfer.
    EXPECT_EQ(run.lines, (QStringList{"GetinfoCompleted FileSize=2 FileDate=2010-12-08 01:30:00",
                                      "> Download", "ChunkCompleted ChunkSize=1024 DownloadedSize=1",
                                      "ChunkCompleted ChunkSize=1024 DownloadedSize=2",
                                      "ChunkCompleted ChunkSize=452 DownloadedSize=2", "DownloadComplete"}));
    EXPECT_EQ(fileBytes("out.bin"), content);
}

TEST_F(HostProgramTest, CancelAt2048AndResumeSendsTheRangeAndGivesTheSameFile) {
    const QByteArray content = randomBytes(2500, 32);
    ScriptedHttpServer server(fileScript(content));
    const HostRun run = runHost({server.url(), path("out.bin"), "--cancel-after", "2048", "--resume"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The cancel falls after two full pieces, 2 x 1024 = 2048, so the resume has 2500 - 2048 = 452
    // bytes left. A resume that started over would show more pieces.
    EXPECT_EQ(chunkLines(run.lines), (QStringList{"ChunkSize=1024", "ChunkSize=1024", "ChunkSize=452"}));
    EXPECT_TRUE(run.lines.contains("> ResumeDownload"));
    const auto requests = server.requests();
    // Three requests: the size query, the download that was cancelled and the resume. Stopping
    // here on another count keeps requests[2] below within bounds.
    ASSERT_EQ(requests.size(), 3u);
    // The recorded head keeps the line end of its last header, so this pattern matches wherever
    // the Range header stands.
    EXPECT_TRUE(requests[2].head.contains("\r\nRange: bytes=2048-\r\n"));
    EXPECT_EQ(sha256(fileBytes("out.bin")), sha256(content));
}

// With ranges ignored, the resume gets status 200 and all 2500 bytes again. Appending them to the
// 2048 already held would give 4548 bytes, so the client has to notice the status and start the
// file anew.
TEST_F(HostProgramTest, AWholeFileAnswerToTheResumeStillGivesAByteExactFile) {
    const QByteArray content = randomBytes(2500, 33);
    ScriptedHttpServer server(fileScript(content, {}, /*honourRanges=*/false));
    const HostRun run = runHost({server.url(), path("out.bin"), "--cancel-after", "2048", "--resume"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(sha256(fileBytes("out.bin")), sha256(content));
}

// The size query gives 200 000 bytes; the download's reply has no length and ends after half of them,
// by a reset or by an orderly close. The host hears of a broken download and fails, or resumes to
// the exact file.
TEST_F(HostProgramTest, AReplyCutAfterHalfOfTheSizeQueriedBreaksAndResumesToAnExactFile) {
    const QByteArray content = randomBytes(200000, 34);
    const Script serveFile = fileScript(content);
    // `server` lives inside this loop because its script refers to `reset`. Its destructor waits
    // for the connection threads, so none of them outlives the flag.
    for (const bool reset : {true, false}) {
        ScriptedHttpServer server([&](const Request& r, Connection& c) {
            // Only a GET without a range is cut. The size query and a resume that carries a Range
            // go to the full script; a resume that asked for everything again would be cut again
            // and could not succeed.
            if (r.method != "GET" || !r.header("Range").isEmpty()) {
                serveFile(r, c);
                return;
            }
            // Without a Content-Length the body ends where the connection does. After an orderly
            // close the reply therefore looks complete, and only the 200 000 bytes known from the
            // size query show that half is missing.
            c.send(responseHead(200) + content.left(100000));
            reset ? c.rst() : c.fin();
        });
        for (const bool resume : {false, true}) {
            SCOPED_TRACE(std::string(reset ? "reset" : "close") + (resume ? ", resumed" : ""));
            // Four runs share the folder. The resumed run after a reset leaves a finished out.bin,
            // which would make the next run, the close without a resume, fail its check that no
            // file exists; a part file left over could be continued by a later run.
            QFile::remove(path("out.bin"));
            QFile::remove(path("out.bin.part"));
            QStringList arguments = {server.url(), path("out.bin")};
            if (resume)
                arguments << "--resume";
            const HostRun run = runHost(arguments);
            const std::string last = run.lines.mid(run.lines.size() - 3).join('|').toStdString();
            EXPECT_TRUE(run.lines.contains("DownloadBroken ErrCode=11")) << last;
            // The same break is reported in both cases. Only the resume turns the failing status 1
            // into 0.
            EXPECT_EQ(run.exitCode, resume ? 0 : 1) << last;
            if (resume)
                EXPECT_EQ(sha256(fileBytes("out.bin")), sha256(content));
            else
                EXPECT_FALSE(QFileInfo::exists(path("out.bin")));
        }
    }
}

// Servers that misbehave as a user may meet them, each behind the host program with --resume: a reply
// of the queried version that ends properly but short of the size queried (by its chunks or by its
// length), a packed reply, and a file that changes within the second its date names after a download
// broke. Each ends as the server's file byte for byte, after a broken download where the reply did
// not prove the file whole.
TEST_F(HostProgramTest, MisbehavingServersEndInTheServersFileByteForByte) {
    // 2000 random bytes repeated ten times make 20 000 bytes that gzip can really shrink, as each
    // repeat lies within reach of the one before.
    const QByteArray content = randomBytes(2000, 35).repeated(10);
    // The same length as `content`, so the size cannot tell the two versions apart, only the bytes
    // can.
    const QByteArray changed = randomBytes(20000, 36);
    const QByteArray date = "Tue, 07 Dec 2010 23:30:00 GMT";
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Case {
        const char* name;
        // The answer to the first GET that asks for no range; every other request gets the file as a
        // file server serves it (from the first such GET on, the changed file where one is given).
        std::function<void(Connection&)> firstGet;
        QByteArray servedAfter; // empty: the file stays as it is
        bool breaks;            // the first reply breaks the download
    };
    const std::vector<Case> cases = {
        {"chunks ending at half",
         [&](Connection& c) {
             QByteArray body;
             // Chunk sizes are written in hexadecimal: 1000 becomes "3e8". Ten chunks carry the
             // first 10 000 bytes, and the zero chunk after them ends the body as HTTP demands, so
             // the transfer has no fault apart from the size queried.
             for (qsizetype at = 0; at < 10000; at += 1000)
                 body += QByteArray::number(1000, 16) + "\r\n" + content.mid(at, 1000) + "\r\n";
             c.send(responseHead(200, {{"ETag", "\"v1\""}, {"Transfer-Encoding", "chunked"}}) + body +
                    "0\r\n\r\n");
         },
         {},
         true},
        {"a length of half",
         [&](Connection& c) {
             // The length announced and the bytes sent agree at 10 000. Only the 20 000 from the
             // size query contradict them.
             c.send(responseHead(200, {{"ETag", "\"v1\""}, {"Content-Length", "10000"}}) +
                    content.left(10000));
         },
         {},
         true},
        {"gzip",
         [&](Connection& c) {
             // Content-Length counts the packed bytes and so differs from the size queried. The
             // reply is still the whole file, because it unpacks to all 20 000 bytes, and must not
             // count as broken.
             const QByteArray gzip = packed(content);
             c.send(responseHead(200, {{"ETag", "\"v1\""},
                                       {"Content-Encoding", "gzip"},
                                       {"Content-Length", QByteArray::number(gzip.size())}}) +
                    gzip);
         },
         {},
         false},
        {"changed within the second of its date",
         [&](Connection& c) {
             // Date equals Last-Modified, so the file could change once more within that second
             // and keep its date. A resume that relied on the date would get a 206 from the
             // `after` script and join 10 000 old bytes to 10 000 new ones.
             c.send(
                 responseHead(200, {{"Last-Modified", date}, {"Date", date}, {"Content-Length", "20000"}}) +
                 content.left(10000));
             c.rst();
         },
         changed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Atomic because the script runs on the threads of the connections.
        std::atomic<bool> firstGetServed{false};
        const bool changes = !c.servedAfter.isEmpty();
        // The size query is answered from here. The unchanged file carries the same "v1" ETag as
        // the scripted first replies, so those count as the version queried; the changing file has
        // only its date.
        const Script before =
            fileScript(ServedFile{content, changes ? date : QByteArray(), changes ? "" : "\"v1\""});
        const Script after = changes ? fileScript(ServedFile{c.servedAfter, date}) : before;
        ScriptedHttpServer server([&](const Request& r, Connection& connection) {
            // exchange() returns the old value, so exactly one plain GET gets the scripted reply.
            // It stands last in the condition so that the size query and ranged requests do not
            // use up that turn.
            if (r.method == "GET" && r.header("Range").isEmpty() && !firstGetServed.exchange(true))
                c.firstGet(connection);
            else
                (firstGetServed ? after : before)(r, connection);
        });
        QFile::remove(path("out.bin"));
        const HostRun run = runHost({server.url(), path("out.bin"), "--resume"});
        const std::string lines = run.lines.join('|').toStdString();
        EXPECT_EQ(run.exitCode, 0) << lines;
        // Checked both ways: a reply that should break has to be reported, and the gzip reply must
        // not be.
        EXPECT_EQ(run.lines.contains("DownloadBroken ErrCode=11"), c.breaks) << lines;
        EXPECT_EQ(sha256(fileBytes("out.bin")), sha256(changes ? c.servedAfter : content));
    }
}

// Servers that answer the size query with 200 000 bytes and the ETag "d1", then send every download
// and every resume a body of that version that is not the file: a gzip whose check fails (also after a
// first reply cut at 100 000), gzips that unpack to 150 000 bytes, to 250 000 or to a gibibyte, and a
// length of 250 000. Behind the host program with --resume, each download breaks every time and never
// ends in a file, and nothing past the size queried is written.
TEST_F(HostProgramTest, BodiesThatAreNotTheFileQueriedBreakEveryResumeAndNeverEndInAFile) {
    const QByteArray content = randomBytes(200000, 37);
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // Content-Length is right for the packed body, so the reply arrives complete by HTTP's own
    // rules. What is wrong shows only while unpacking.
    auto gzipReply = [](const QByteArray& gzip) {
        return responseHead(200, Headers{{"ETag", "\"d1\""},
                                         {"Content-Encoding", "gzip"},
                                         {"Content-Length", QByteArray::number(gzip.size())}}) +
               gzip;
    };
    // Unpacks to exactly 200 000 bytes with one wrong byte at 99 976, so the size fits and only
    // the gzip checksum gives it away. The wrong byte lies before 100 000, within the part that
    // the cut reply below delivers correctly.
    const QByteArray checkFails = gzipReply(gzipWithOneByteChanged(content, 99976));
    // Announces all 200 000 bytes but carries half. The reset after it ends the transfer early.
    const QByteArray cutAtHalf =
        responseHead(200, {{"ETag", "\"d1\""}, {"Content-Length", "200000"}}) + content.left(100000);
    struct Case {
        const char* name;
        QByteArray firstGet; // the reply to the download; every later GET gets `later`
        QByteArray later;
    };
    const std::vector<Case> cases = {
        {"a gzip whose check fails", checkFails, checkFails},
        {"a gzip whose check fails answering the resume of a cut reply", cutAtHalf, checkFails},
        {"a gzip of 150 000", gzipReply(packed(content.left(150000))),
         gzipReply(packed(content.left(150000)))},
        {"a gzip of 250 000", gzipReply(packed(content + content.left(50000))),
         gzipReply(packed(content + content.left(50000)))},
        {"a length of 250 000",
         responseHead(200, {{"ETag", "\"d1\""}, {"Content-Length", "250000"}}) + content +
             content.left(50000),
         {}},
        {"a gzip of a gibibyte", gzipReply(gzipOfZeros(1024)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty `later` stands for the same reply again, as in the last two cases.
        const QByteArray later = c.later.isEmpty() ? c.firstGet : c.later;
        ScriptedHttpServer server([&](const Request& r, Connection& connection) {
            if (r.method == "HEAD") {
                connection.send(responseHead(200, {{"ETag", "\"d1\""}, {"Content-Length", "200000"}}));
                return;
            }
            // Request 0 is the size query, so index 1 is the download and the indexes from 2 on
            // are its resumes.
            connection.send(r.index == 1 ? c.firstGet : later);
            // rst() first waits up to two seconds for the client to acknowledge the bytes, so that
            // the reset does not cut off a reply still on its way.
            connection.rst();
        });
        QFile::remove(path("out.bin.part"));
        const HostRun run = runHost({server.url(), path("out.bin"), "--resume"});
        const std::string lines = run.lines.join('|').toStdString();
        EXPECT_EQ(run.exitCode, 1) << lines;
        // One download and three resumes break, after which the host gives up with status 1. With
        // the size query in front that makes the five requests counted below.
        EXPECT_EQ(run.lines.count("DownloadBroken ErrCode=11"), 4) << lines;
        EXPECT_FALSE(run.lines.contains("DownloadComplete")) << lines;
        EXPECT_FALSE(QFileInfo::exists(path("out.bin")));
        // Bodies of 250 000 bytes or a gibibyte have to be stopped while they are being written. A
        // part file that does not exist has size 0 and passes as well.
        EXPECT_LE(QFileInfo(path("out.bin.part")).size(), 200000);
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 5u) << lines;
        // Each resume after the first starts the part file again, naming no version.
        for (size_t resume = 3; resume < requests.size(); ++resume) {
            // header() gives an empty string for a header that was not sent, so the next line
            // requires that If-Range is absent.
            EXPECT_EQ(requests[resume].header("Range"), "bytes=0-") << resume;
            EXPECT_EQ(requests[resume].header("If-Range"), "") << resume;
        }
    }
}

TEST_F(HostProgramTest, AMissingFileEndsWithABrokenDownloadAndAFailingStatus) {
    // Every request gets the 404, the size query included, so a failed query has to end in a
    // broken download too and not leave the host waiting.
    ScriptedHttpServer server([](const Request&, Connection& c) {
        c.send(responseHead(404, {{"Content-Length", "0"}}));
    });
    const HostRun run = runHost({server.url(), path("out.bin")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.contains("DownloadBroken ErrCode=11")) << run.lines.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out.bin")));
    // The remaining statuses: 3 for an ftp URL, 2 when the target path is left out. Both differ
    // from the 1 of a broken download.
    EXPECT_EQ(runHost({"ftp://127.0.0.1/x", path("out.bin")}).exitCode, 3);
    EXPECT_EQ(runHost({server.url()}).exitCode, 2);
}

// nginx serving a folder on 127.0.0.1, started for the test and stopped after it.
class NginxTest : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        // Only these folders are searched, not PATH, which often lacks the sbin ones for ordinary
        // users. An nginx installed elsewhere counts as absent, and the test is skipped.
        QString nginx = QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
        if (nginx.isEmpty())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(QDir(folder.path()).mkpath("www"));
        // nginx creates body, proxy and the other folders below this one itself, but not their
        // parent.
        ASSERT_TRUE(QDir(folder.path()).mkpath("temp"));
        {
            // Listening on port 0 lets the system choose a free port. The braces close the probe
            // before nginx starts, because nginx could not bind the port while it is held.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const QString prefix = folder.path();
        // With no daemon and no master process, nginx stays the single child that `server`
        // started, so stopping that child stops nginx. Its paths all lie in the temporary folder,
        // so it needs no special rights. escape=none writes the quotes of an ETag to the log as
        // they are, and the resume test searches for them.
        const QString conf = QStringLiteral(R"(daemon off;
master_process off;
worker_processes 1;
pid "%1/nginx.pid";
error_log "%1/error.log";
events { worker_connections 64; }
http {
    log_format ranges escape=none '$request_method $uri $status "$http_range" if-range=$http_if_range';
    access_log "%1/access.log" ranges;
    client_body_temp_path "%1/temp/body";
    proxy_temp_path "%1/temp/proxy";
    fastcgi_temp_path "%1/temp/fastcgi";
    uwsgi_temp_path "%1/temp/uwsgi";
    scgi_temp_path "%1/temp/scgi";
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:%2;
        root "%1/www";
    }
}
)")
                                 .arg(prefix)
                                 .arg(port);
        writeFile(path("nginx.conf"), conf.toUtf8());
        server.setProgram(nginx);
        // -e sets the error log for the time before the configuration is read, when nginx would
        // otherwise open its built-in path.
        server.setArguments({"-p", prefix, "-c", path("nginx.conf"), "-e", path("error.log")});
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        // A started process need not be listening yet, so connections are tried until one
        // succeeds, each for at most 200 ms and all within 10 s.
        const bool up = QTest::qWaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(200);
            },
            10000);
        ASSERT_TRUE(up) << "nginx did not start: " << server.readAll().toStdString()
                        << fileBytes("error.log").toStdString();
    }

    // Runs after a skipped or failed SetUp too, hence the check of the state. nginx has to be gone
    // before the fixture removes the folder that it writes its logs to.
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished();
            }
        }
    }

    QString url(const QString& name) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name);
    }

    QProcess server;
    quint16 port = 0;
};

TEST_F(NginxTest, DownloadsA2500ByteFileInThreePieces) {
    const QByteArray content = randomBytes(2500, 41);
    writeFile(path("www/small.bin"), content);
    const HostRun run = runHost({url("small.bin"), path("out.bin")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(chunkLines(run.lines), (QStringList{"ChunkSize=1024", "ChunkSize=1024", "ChunkSize=452"}));
    // Only the start of the line is compared, as the date is that of the file written a moment
    // ago.
    EXPECT_TRUE(run.lines.first().startsWith("GetinfoCompleted FileSize=2 FileDate="));
    EXPECT_EQ(run.lines.last(), "DownloadComplete");
    EXPECT_EQ(sha256(fileBytes("out.bin")), sha256(content));
}

TEST_F(NginxTest, CancelAndResumeOfALargerFileAsksForTheRestAndGivesTheSameFile) {
    const QByteArray content = randomBytes(1'500'000, 42);
    writeFile(path("www/large.bin"), content);
    // The file is far larger than the 2048 bytes after which the host cancels, so most of it is
    // still missing at the resume, and the range in the log has to start at exactly 2048.
    const HostRun run = runHost({url("large.bin"), path("out.bin"), "--cancel-after", "2048", "--resume"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(sha256(fileBytes("out.bin")), sha256(content));
    // The resume names the version it continues by nginx's own strong ETag, and nginx takes it.
    EXPECT_TRUE(fileBytes("access.log").contains("GET /large.bin 206 \"bytes=2048-\" if-range=\""))
        << fileBytes("access.log").toStdString();
    // A finished download leaves only the target file behind.
    EXPECT_FALSE(QFileInfo::exists(path("out.bin.part")));
}

TEST_F(NginxTest, AMissingFileBreaksTheDownload) {
    const HostRun run = runHost({url("absent.bin"), path("out.bin")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.contains("DownloadBroken ErrCode=11"));
}
