// Direct printing through a real CUPS server: the test starts its own cupsd with raw queues that
// send each job to a socket the test listens on, makes one of them the default, and reads what
// arrives. The program's binding calls the staged library; a plain C program calls it too. A queue
// with a driver (the generic PDF printer's, which keeps margins of its own and knows its papers)
// shows the paper each job goes out on: its driver writes the job as the printer would get it.

#include "notes/MdlRapor.h"
#include "platform/report/Export.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printing.h"
#include "platform/report/ProgressWindow.h"
#include "platform/report/Report.h"
#include "reportrunner/ReportCall.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

using report_tests::haveTool;
using report_tests::runTool;

namespace {

// The generic PDF printer's driver description, which the CUPS filters bring.
const QString GenericPdfDriver = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");

// A CUPS server of the test's own, with three raw queues, "T", the default, "Etiket" and "Kapali",
// which refuses jobs, and, where the driver is installed, "Surucu" with the generic PDF printer's
// driver.
class CupsServer {
public:
    bool start(QString* why) {
        if (!haveTool(QStringLiteral("cupsd")) && !QFile::exists(QStringLiteral("/usr/sbin/cupsd"))) {
            *why = QStringLiteral("cupsd is not installed");
            return false;
        }
        if (!QFile::exists(QStringLiteral("/usr/lib/cups/backend/socket"))) {
            *why = QStringLiteral("the CUPS socket backend is not installed");
            return false;
        }
        const QString root = dir.path();
        for (const char* sub : {"spool", "cache", "state", "log", "tmp"})
            QDir(root).mkpath(QLatin1String(sub));
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        socket = root + QStringLiteral("/cups.sock");
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral(
                  "Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  "
                  "</Limit>\n</Policy>\n")
                  .arg(socket));
        write(
            QStringLiteral("cups-files.conf"),
            QStringLiteral(
                "ServerRoot %1\nCacheDir %1/cache\nStateDir %1/state\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                .arg(root));
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.start(QStringLiteral("/usr/sbin/cupsd"),
                     {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                      QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!daemon.waitForStarted(10000)) {
            *why = QStringLiteral("cupsd does not start");
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(socket) && t.elapsed() < 15000)
            QThread::msleep(50);
        if (!QFile::exists(socket)) {
            *why = QStringLiteral("cupsd did not open its socket: ") + QString::fromUtf8(daemon.readAll());
            return false;
        }
        if (!addRawQueue(QStringLiteral("T"), listener) || !addRawQueue(QStringLiteral("Etiket"), labels) ||
            !addRawQueue(QStringLiteral("Kapali"), closed) ||
            (QFile::exists(GenericPdfDriver) &&
             !addQueue(QStringLiteral("Surucu"), driven, GenericPdfDriver))) {
            *why = QStringLiteral("cannot listen");
            return false;
        }
        runTool(QStringLiteral("cupsreject"), {QStringLiteral("-h"), socket, QStringLiteral("-r"),
                                               QStringLiteral("bakımda"), QStringLiteral("Kapali")});
        setDefault(QStringLiteral("T"));
        // Every CUPS client of this process (Qt's printing, the library's) asks this server.
        qputenv("CUPS_SERVER", socket.toUtf8());
        return true;
    }

    ~CupsServer() {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(10000))
                daemon.kill();
            daemon.waitForFinished();
        }
    }

    // The bytes of the next job that reaches the default printer "T" (or the one listening on
    // `listener`).
    QByteArray nextJob(int timeoutMs = 60000) { return nextJobAt(listener, timeoutMs); }
    QByteArray nextLabelJob(int timeoutMs = 60000) { return nextJobAt(labels, timeoutMs); }
    // The next job of "Surucu", as its driver wrote it.
    QByteArray nextDrivenJob(int timeoutMs = 60000) { return nextJobAt(driven, timeoutMs); }
    bool hasDriverQueue() const { return driven.isListening(); }
    // The next job that reaches "Kapali" (none should).
    QByteArray nextClosedJob(int timeoutMs) { return nextJobAt(closed, timeoutMs); }
    // The jobs the server holds for `queue`, finished ones too, as lpstat lists them.
    QString jobsOf(const QString& queue) {
        return QString::fromUtf8(
            runTool(QStringLiteral("lpstat"), {QStringLiteral("-h"), socket, QStringLiteral("-W"),
                                               QStringLiteral("all"), QStringLiteral("-o"), queue}));
    }
    void setDefault(const QString& queue) {
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket, QStringLiteral("-d"), queue});
    }

private:
    static QByteArray nextJobAt(QTcpServer& listener, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!listener.hasPendingConnections() && t.elapsed() < timeoutMs)
            listener.waitForNewConnection(100);
        QTcpSocket* s = listener.nextPendingConnection();
        if (!s)
            return {};
        QByteArray data;
        while (t.elapsed() < timeoutMs) {
            if (s->waitForReadyRead(200))
                data += s->readAll();
            else if (s->state() != QAbstractSocket::ConnectedState)
                break;
        }
        data += s->readAll();
        delete s;
        return data;
    }

public:
    QString socket;

private:
    // A raw queue that sends each job to `to`, which starts listening.
    bool addRawQueue(const QString& name, QTcpServer& to) { return addQueue(name, to, {}); }

    // A queue with the driver described in `ppd` (none: raw) that sends each job to `to`, which
    // starts listening.
    bool addQueue(const QString& name, QTcpServer& to, const QString& ppd) {
        if (!to.listen(QHostAddress::LocalHost, 0))
            return false;
        runTool(QStringLiteral("lpadmin"),
                {QStringLiteral("-h"), socket, QStringLiteral("-p"), name, QStringLiteral("-E"),
                 QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:%1").arg(to.serverPort()),
                 ppd.isEmpty() ? QStringLiteral("-m") : QStringLiteral("-P"),
                 ppd.isEmpty() ? QStringLiteral("raw") : ppd});
        return true;
    }

    void write(const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
    QTemporaryDir dir;
    QProcess daemon;
    QTcpServer listener;
    QTcpServer labels;
    QTcpServer driven;
    QTcpServer closed;
};

class CupsPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new CupsServer;
        QString why;
        if (!server->start(&why)) {
            skipReason = why;
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server)
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(
            QFile::link(qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QStringLiteral("/libTarvolin_Rapor.so"),
                        folder.path() + QStringLiteral("/libTarvolin_Rapor.so")));
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 2, 3);
    }

    // The path of a PDF job written into `dir`, for pdfinfo and pdftotext to read.
    static QString jobFile(const QTemporaryDir& dir, const QByteArray& pdf) {
        const QString path = dir.filePath(QStringLiteral("job.pdf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size()) << path.toStdString();
        return path;
    }

    // A PDF job's first page: its size in millimetres and whether its text runs across the sheet's
    // long side (the page turned on the paper, as a landscape page is printed).
    struct JobPage {
        QSizeF size;
        bool turned = false;
    };
    JobPage firstPageOf(const QByteArray& pdf) {
        QTemporaryDir d;
        const QString path = jobFile(d, pdf);
        JobPage page;
        const QString info = QString::fromUtf8(
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("1"), path}));
        const auto size =
            QRegularExpression(QStringLiteral("Page +1 size: *([0-9.]+) x ([0-9.]+) pts")).match(info);
        const auto rotation = QRegularExpression(QStringLiteral("Page +1 rot: *([0-9]+)")).match(info);
        if (size.hasMatch())
            page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) * (25.4 / 72);
        // Words of several letters that stand taller than they are wide run across the sheet.
        int across = 0, along = 0;
        const QString boxes = QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), path, QStringLiteral("-")}));
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">([^<]{4,})</word>"));
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const auto m = it.next();
            const double w = m.captured(3).toDouble() - m.captured(1).toDouble();
            const double h = m.captured(4).toDouble() - m.captured(2).toDouble();
            (h > w ? across : along) += 1;
        }
        page.turned = (across > along) != (rotation.captured(1).toInt() % 180 != 0);
        return page;
    }

    // A template of the program folder prepared over the note statement of debtor 1 and printed
    // through the preview's path on `printer`, without the dialog.
    void printTemplate(const QString& name, const QString& printer) {
        report::Report r;
        ASSERT_TRUE(r.loadFromFile(qEnvironmentVariable("TARVOLIN_SOURCE_DIR") +
                                   QStringLiteral("/programfolder/raporlar/Senet/") + name));
        auto* database = static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"));
        database->setConnectionText(folder.connectionText());
        database->setConnected(true);
        static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(notes::NoteStatement(1, 0));
        ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
        r.printOptions().printer = printer;
        r.printOptions().showDialog = false;
        r.printOptions().copies = 1;
        report::printReport(r);
    }

    // Prints the prepared `r` with the preview's print button; returns what the preview said.
    static QStringList printFromPreview(report::Report& r) {
        report::PreviewWindow preview(r);
        preview.show();
        QStringList messages;
        preview.setMessageSink([&](const QString&, const QString& text) { messages << text; });
        auto* bar = preview.findChild<QToolBar*>(QStringLiteral("toolBar"));
        QTest::mouseClick(bar->widgetForAction(preview.action(report::PbPrint)), Qt::LeftButton);
        return messages;
    }

    // Stops long work from its progress window as the user does, with its cancel button, once the
    // window shows a page; keeps the page it showed.
    class WorkStopper {
    public:
        WorkStopper() {
            QObject::connect(&timer_, &QTimer::timeout, [this] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* progress = qobject_cast<report::ProgressWindow*>(w);
                    if (progress && progress->isVisible() && !progress->cancelled() &&
                        progress->lblSayfa->text().startsWith(QStringLiteral("Sayfa "))) {
                        pageShown = progress->lblSayfa->text();
                        QTest::mouseClick(progress->btnIptal, Qt::LeftButton);
                    }
                }
            });
            timer_.start(20);
        }
        QString pageShown;

    private:
        QTimer timer_;
    };

    // The list prepared to be printed on `printer` without the dialog.
    void prepareList(report::Report& r, const QString& printer) {
        ASSERT_TRUE(report_tests::loadForRun(r, list, folder.connectionText()));
        ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
        r.printOptions().printer = printer;
        r.printOptions().showDialog = false;
    }

    QString pdfText(const QByteArray& pdf) {
        QTemporaryDir d;
        const QString path = jobFile(d, pdf);
        return QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    }

    static CupsServer* server;
    static QString skipReason;
    testing_support::TempProgramFolder folder;
    const QString list = report_tests::templatePath(QStringLiteral("Liste.rapor"));
};

CupsServer* CupsPrint::server = nullptr;
QString CupsPrint::skipReason;

TEST_F(CupsPrint, ADirectPrintThroughTheLibraryReachesThePrinterWithTheRows) {
    report_tests::ModalWatcher watcher; // nothing may open: no preview, no message
    reportrunner::RAPOR_GORUNTULE(list, folder.connectionText(), report_tests::listSql(), {},
                                  QStringLiteral("0"), {}, {});
    EXPECT_TRUE(watcher.seen.isEmpty()) << watcher.seen.value(0).text.toStdString();
    const QByteArray job = server->nextJob();
    ASSERT_TRUE(job.startsWith("%PDF")) << job.left(200).toStdString();
    const QString text = pdfText(job);
    for (const char* expected : {"Senet Listesi", "Borçlu 1 Şükrü Işık", "Borçlu 2 Şükrü Işık", "Not 2-3",
                                 "300,02", "1.200,09", "Sayfa 1 / 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(CupsPrint, APlainCProgramPrintsDirectlyToo) {
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("CUPS_SERVER"), server->socket);
    host.setProcessEnvironment(env);
    host.start(qEnvironmentVariable("REPORT_C_HOST"),
               {qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QStringLiteral("/libTarvolin_Rapor.so"), list,
                folder.connectionText(), report_tests::listSql(), QString(), QStringLiteral(" "), QString(),
                QStringLiteral("1")});
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    const QByteArray job = server->nextJob();
    ASSERT_TRUE(job.startsWith("%PDF"));
    EXPECT_TRUE(pdfText(job).contains(QStringLiteral("Not 1-2")));
}

TEST_F(CupsPrint, ThePreviewsPrintButtonPrintsOnTheTemplatesPrinterWithItsCopies) {
    // A template that keeps its own printer (not the default) and two copies, without the dialog.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Etiket.rapor"));
    report::ReportDefinition def = report::readTemplate(list);
    def.print.printer = QStringLiteral("Etiket");
    def.print.showDialog = false;
    def.print.copies = 2;
    report::writeTemplate(def, path);
    report::Report r;
    ASSERT_TRUE(report_tests::loadForRun(r, path, folder.connectionText()));
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();

    report_tests::ModalWatcher watcher; // no print dialog
    const QStringList messages = printFromPreview(r);
    EXPECT_TRUE(watcher.seen.isEmpty()) << watcher.seen.value(0).className.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QByteArray job = server->nextLabelJob();
    ASSERT_TRUE(job.startsWith("%PDF")) << job.left(200).toStdString();
    // The queue sends the document once for each copy.
    EXPECT_EQ(job.count("%PDF-"), 2);
    EXPECT_TRUE(pdfText(job.left(job.indexOf("%PDF-", 5))).contains(QStringLiteral("Not 2-3")));
}

TEST_F(CupsPrint, NotesAndEnvelopesGoOutOnTheirOwnPaperThroughADriverThatKeepsMargins) {
    if (!server->hasDriverQueue())
        GTEST_SKIP() << "the generic PDF printer's driver is not installed";
    // The driver's papers have margins, and its default paper is Letter: a job whose paper the
    // driver refused came out on Letter or A4, the note at its top, the envelope's right end cut.
    const struct {
        const char* name;
        const char* paper;          // as the driver tells the printer
        double shortSide, longSide; // mm
        const char* firstText;
    } cases[] = {{"Senet_A5.rapor", "A5", 148, 210, "BONO"}, {"Zarf.rapor", "DL", 110, 220, "SAYIN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(printTemplate(QString::fromLatin1(c.name), QStringLiteral("Surucu")));
        // The driver's job: the printer's commands, which name the paper, then the document.
        const QByteArray job = server->nextDrivenJob();
        EXPECT_TRUE(job.contains(QByteArray("@PJL SET PAPER=") + c.paper + '\n'))
            << job.left(400).toStdString();
        const qsizetype start = job.indexOf("%PDF");
        ASSERT_GE(start, 0) << job.left(400).toStdString();
        const QByteArray pdf = job.mid(start, job.lastIndexOf("%%EOF") + 5 - start);
        const JobPage page = firstPageOf(pdf);
        const QSizeF sheet(std::min(page.size.width(), page.size.height()),
                           std::max(page.size.width(), page.size.height()));
        EXPECT_NEAR(sheet.width(), c.shortSide, 1) << page.size.width() << " x " << page.size.height();
        EXPECT_NEAR(sheet.height(), c.longSide, 1) << page.size.width() << " x " << page.size.height();
        // The page lies across the sheet's long side, nothing of it cut.
        EXPECT_TRUE(page.size.width() > page.size.height() || page.turned);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.firstText))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Borçlu 1 Şükrü Işık"))) << text.toStdString();
    }
}

TEST_F(CupsPrint, APaperThePrinterDoesNotHaveIsNamedAndNothingIsPrinted) {
    if (!server->hasDriverQueue())
        GTEST_SKIP() << "the generic PDF printer's driver is not installed";
    // A label of 100 x 60 mm: the driver knows no such paper and takes no size of the user's.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Etiket.rapor"));
    report::ReportDefinition def = report::readTemplate(list);
    for (report::PageDef& p : def.pages) {
        p.paper = QStringLiteral("Custom");
        p.size = QSizeF(100, 60);
        p.landscape = true;
        p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 2;
    }
    def.print.printer = QStringLiteral("Surucu");
    def.print.showDialog = false;
    report::writeTemplate(def, path);
    report::Report r;
    ASSERT_TRUE(report_tests::loadForRun(r, path, folder.connectionText()));
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    try {
        report::printReport(r);
        ADD_FAILURE() << "printed";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("\"Surucu\" yazıcısında 100 × 60 mm kağıt yok; rapor bu yazıcıya yazdırılamaz"));
    }
}

TEST_F(CupsPrint, TheDotMatrixExportSendsPlainTextInTheTurkishCodePage) {
    report::Report r;
    ASSERT_TRUE(report_tests::loadForRun(r, list, folder.connectionText()));
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    report::DotMatrixExport dotMatrix;
    dotMatrix.print(r.prepared(), QString()); // the default printer
    const QByteArray job = server->nextJob();
    EXPECT_TRUE(job.contains("Not 2-3"));
    // "Borçlu ... Şükrü Işık" in code page 857: ç 0x87, Ş 0x9E, ü 0x81, I 0x49, ş 0x9F, ı 0x8D.
    EXPECT_TRUE(job.contains("Bor\x87lu 1 \x9E\x81kr\x81 I\x9F\x8Dk")) << job.left(400).toStdString();
    EXPECT_FALSE(job.startsWith("%PDF"));
}

TEST_F(CupsPrint, AQueueThatRefusesJobsIsNamedWithItsCauseAndNothingReachesIt) {
    // "Kapali" refuses jobs (cupsreject): CUPS's cause is its own words for that.
    auto expectRefusal = [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("\"Kapali\" yazıcısına iş gönderilemedi: ")) &&
                    text.contains(QStringLiteral("not accepting jobs")))
            << text.toStdString();
    };
    // The preview's print button: the preview's message.
    report::Report r;
    ASSERT_NO_FATAL_FAILURE(prepareList(r, QStringLiteral("Kapali")));
    const QStringList messages = printFromPreview(r);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Rapor yazdırılamadı."))) << messages[0].toStdString();
    expectRefusal(messages[0]);
    // Printing directly through the library on the default printer: the runner's message box.
    server->setDefault(QStringLiteral("Kapali"));
    report_tests::ModalWatcher watcher;
    reportrunner::RAPOR_GORUNTULE(list, folder.connectionText(), report_tests::listSql(), {},
                                  QStringLiteral("0"), {}, {});
    server->setDefault(QStringLiteral("T"));
    ASSERT_EQ(watcher.seen.size(), 1);
    EXPECT_EQ(watcher.seen[0].objectName, QStringLiteral("msgRaporHatasi"));
    expectRefusal(watcher.seen[0].text);
    // No job was made, and nothing reached the printer.
    EXPECT_EQ(server->jobsOf(QStringLiteral("Kapali")).trimmed(), QString());
    EXPECT_TRUE(server->nextClosedJob(3000).isEmpty());
}

TEST_F(CupsPrint, PagesOfSeveralPapersGoOutThroughADriverEachOnItsOwnPaper) {
    if (!server->hasDriverQueue())
        GTEST_SKIP() << "the generic PDF printer's driver is not installed";
    // A prepared report (as a designed one may be) of two A4 pages, A5 across, an envelope of
    // 220 x 110 mm, A4 across and A5; the driver takes one paper for a job.
    report::PreparedReport prepared;
    prepared.title = QStringLiteral("Karışık");
    prepared.styles.push_back({});
    const QSizeF sizes[] = {{210, 297}, {210, 297}, {210, 148}, {220, 110}, {297, 210}, {148, 210}};
    for (const QSizeF& size : sizes) {
        report::PreparedItem text;
        text.rect = QRectF(10, 10, 80, 8);
        text.lines = report::TextLines::line(QStringLiteral("Sayfa %1").arg(prepared.pageCount() + 1));
        prepared.pages.push_back({size, {text}});
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QStringLiteral("Surucu"));
    report::printPrepared(prepared, printer);
    // A job for each run of pages on one paper, in their order.
    const struct {
        const char* paper; // as the driver tells the printer
        double shortSide, longSide;
        std::vector<int> pages; // from 1
    } jobs[] = {{"A4", 210, 297, {1, 2}},
                {"A5", 148, 210, {3}},
                {"DL", 110, 220, {4}},
                {"A4", 210, 297, {5}},
                {"A5", 148, 210, {6}}};
    for (const auto& expected : jobs) {
        SCOPED_TRACE(expected.pages.front());
        const QByteArray job = server->nextDrivenJob();
        EXPECT_TRUE(job.contains(QByteArray("@PJL SET PAPER=") + expected.paper + '\n'))
            << job.left(400).toStdString();
        const qsizetype start = job.indexOf("%PDF");
        ASSERT_GE(start, 0) << job.left(400).toStdString();
        QTemporaryDir d;
        const QString path = jobFile(d, job.mid(start, job.lastIndexOf("%%EOF") + 5 - start));
        const int count = static_cast<int>(expected.pages.size());
        const QString info = QString::fromUtf8(
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QString::number(count), path}));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(count))))
            << info.toStdString();
        for (int k = 1; k <= count; ++k) {
            const auto size =
                QRegularExpression(QStringLiteral("Page +%1 size: *([0-9.]+) x ([0-9.]+) pts").arg(k))
                    .match(info);
            ASSERT_TRUE(size.hasMatch()) << info.toStdString();
            const double a = size.captured(1).toDouble() * 25.4 / 72,
                         b = size.captured(2).toDouble() * 25.4 / 72;
            EXPECT_NEAR(std::min(a, b), expected.shortSide, 1) << k;
            EXPECT_NEAR(std::max(a, b), expected.longSide, 1) << k;
            const QString text = QString::fromUtf8(runTool(
                QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(k), QStringLiteral("-l"),
                                              QString::number(k), path, QStringLiteral("-")}));
            EXPECT_TRUE(text.contains(QStringLiteral("Sayfa %1").arg(expected.pages[size_t(k - 1)])))
                << text.toStdString();
        }
    }
}

TEST_F(CupsPrint, PagesThatCannotAllBeWrittenToAFullDiskAreNotSentAndTheDiskIsNamed) {
    // The folder of temporary files on a disk that is full: the pages drawn for the job do not fit.
    QTemporaryDir place;
    testing_support::SmallDisk disk(place.filePath(QStringLiteral("gecici")));
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    report::Report r;
    ASSERT_NO_FATAL_FAILURE(prepareList(r, QStringLiteral("T")));
    const qsizetype jobsBefore = server->jobsOf(QStringLiteral("T")).count(u'\n');
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", disk.path().toUtf8());
    ASSERT_TRUE(disk.fill());
    const QStringList messages = printFromPreview(r);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Rapor yazdırılamadı.")) &&
                messages[0].contains(disk.path()))
        << messages[0].toStdString();
    // No job was made, and nothing reached the printer.
    EXPECT_EQ(server->jobsOf(QStringLiteral("T")).count(u'\n'), jobsBefore);
    EXPECT_TRUE(server->nextJob(3000).isEmpty());
}

TEST_F(CupsPrint, APrintStoppedWhileItsPagesAreDrawnSendsNothing) {
    report::Report r;
    r.setPrepared(report_tests::linesOfText(3000));
    r.printOptions().printer = QStringLiteral("T");
    r.printOptions().showDialog = false;
    const qsizetype jobsBefore = server->jobsOf(QStringLiteral("T")).count(u'\n');
    WorkStopper stopper;
    const QStringList messages = printFromPreview(r);
    EXPECT_TRUE(stopper.pageShown.endsWith(QStringLiteral(" / 3000"))) << stopper.pageShown.toStdString();
    EXPECT_EQ(messages, QStringList{report::printStoppedMessage()});
    // No job was made, and nothing reached the printer.
    EXPECT_EQ(server->jobsOf(QStringLiteral("T")).count(u'\n'), jobsBefore);
    EXPECT_TRUE(server->nextJob(3000).isEmpty());
}

TEST_F(CupsPrint, TheRunnersDirectPrintShowsItsProgressAndStoppedSendsNothingAndSaysSo) {
    // A list of some hundred pages.
    {
        auto conn = folder.connect();
        conn.execute(QStringLiteral("DELETE FROM TBLSENETLER"));
        conn.execute(QStringLiteral("DELETE FROM TBLSENETKIMLIK"));
        report_tests::fillNotes(conn, 60, 60);
    }
    const qsizetype jobsBefore = server->jobsOf(QStringLiteral("T")).count(u'\n');
    QWidget caller; // the program's window
    caller.show();
    caller.activateWindow();
    WorkStopper stopper;
    report_tests::ModalWatcher watcher;
    reportrunner::RAPOR_GORUNTULE(list, folder.connectionText(), report_tests::listSql(), {},
                                  QStringLiteral("0"), {}, {});
    EXPECT_TRUE(stopper.pageShown.startsWith(QStringLiteral("Sayfa "))) << stopper.pageShown.toStdString();
    ASSERT_EQ(watcher.seen.size(), 1);
    EXPECT_EQ(watcher.seen[0].objectName, QStringLiteral("msgRaporDurduruldu"));
    EXPECT_EQ(watcher.seen[0].text, report::printStoppedMessage());
    EXPECT_EQ(server->jobsOf(QStringLiteral("T")).count(u'\n'), jobsBefore);
    EXPECT_TRUE(server->nextJob(3000).isEmpty());
}

} // namespace
