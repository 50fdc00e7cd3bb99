// korvabel-host URL FILE [--cancel-after BYTES] [--resume]
//
// A small host of the download control: loads libKorvabel.so by name (from the program folder named
// by TARVOLIN_PROGRAM_FOLDER, else ../Tarvolin beside this program's folder, else this program's
// folder), places a FileDownload on a window, asks for the file's size and date (Getinfo), then
// downloads it (Download), printing each event with its arguments on a line of standard output.
//
//   --cancel-after BYTES   cancel once BYTES bytes have arrived (counted from ChunkSize)
//   --resume               after a cancel or a broken download, continue with ResumeDownload
//                          (at most three times, counted in the control's RetryCount)
//
// Exit status: 0 after DownloadComplete; 1 when the download did not complete; 2 for a wrong command
// line; 3 when the library or the control cannot be had or a method refuses to start.

#include <cmath>
#include <cstdio>
#include <exception>
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kMaxResumes = 3;

// Flushed line by line, because standard output into a pipe or file is otherwise held back in a
// buffer and a reader would see the events late.
void printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Goes to standard error, which keeps messages apart from the event lines on standard output.
void printError(const QString& line) {
    std::fputs(("korvabel-host: " + line + "\n").toUtf8().constData(), stderr);
}

// An OLE date (days since 30 December 1899) as local date and time text; "0" for none.
QString oleDateText(double oleDate) {
    if (oleDate == 0)
        return QStringLiteral("0");
    // Splits the number as the library's fromOleDate does: 34644.36779 gives day 34644 and second
    // 31777, printed as 1994-11-06 08:49:37.
    const double days = std::floor(oleDate);
    const qint64 seconds = std::llround((oleDate - days) * 86400.0);
    const QDateTime moment =
        QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime(0, 0)).addSecs(seconds);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Gives the paths in the order they are tried. For a program in /opt/x/tools and no variable set,
// these are /opt/x/Tarvolin/libKorvabel.so and then /opt/x/tools/libKorvabel.so. The application
// object must exist first, since applicationDirPath() depends on it.
QStringList libraryCandidates() {
    QStringList folders;
    const QString programFolder = qEnvironmentVariable("TARVOLIN_PROGRAM_FOLDER");
    if (!programFolder.isEmpty())
        folders << programFolder;
    const QString own = QCoreApplication::applicationDirPath();
    folders << QDir(own).filePath(QStringLiteral("../Tarvolin")) << own;
    QStringList paths;
    for (const QString& folder : folders)
        paths << QDir::cleanPath(QDir(folder).filePath(QStringLiteral("libKorvabel.so")));
    return paths;
}

// Receives the control's events and drives the download.
class Host : public QObject {
    Q_OBJECT
public:
    // A negative cancelAfter means no cancel at all. The control is only borrowed; main deletes
    // it.
    Host(QWidget* control, qint64 cancelAfter, bool resume)
        : control_(control), cancelAfter_(cancelAfter), resume_(resume) {}

    // Runs a method of the control by name, since this program knows it only as a QWidget. The
    // direct connection makes the method run inside this call, so its exception reaches the catch
    // below. A missing method and a refusal both ask the event loop to end with status 3 and give
    // false, after which the caller must not go on.
    bool call(const char* method) {
        try {
            if (!QMetaObject::invokeMethod(control_, method, Qt::DirectConnection)) {
                printError(QStringLiteral("the control has no method %1").arg(QLatin1String(method)));
                QCoreApplication::exit(3);
                return false;
            }
            return true;
        } catch (const std::exception& e) {
            printError(
                QStringLiteral("%1 refused: %2").arg(QLatin1String(method), QString::fromUtf8(e.what())));
            QCoreApplication::exit(3);
            return false;
        }
    }

    void start() {
        // Set before the call, so that an event raised while Getinfo is still running already
        // finds the right phase.
        phase_ = Phase::SizeQuery;
        call("Getinfo");
    }

public slots:
    // The size and date are only printed; the download starts whatever they are.
    void onGetinfoCompleted() {
        printLine(QStringLiteral("GetinfoCompleted FileSize=%1 FileDate=%2")
                      .arg(control_->property("FileSize").toInt())
                      .arg(oleDateText(control_->property("FileDate").toDouble())));
        download();
    }

    void onChunkCompleted() {
        const int chunk = control_->property("ChunkSize").toInt();
        // Adds up the chunks since download() was last called; a resume does not set the sum back.
        // With chunks of 4096 and a limit of 10000 the sums are 4096, 8192 and 12288, so the
        // cancel comes at the third chunk.
        bytes_ += chunk;
        printLine(QStringLiteral("ChunkCompleted ChunkSize=%1 DownloadedSize=%2")
                      .arg(chunk)
                      .arg(control_->property("DownloadedSize").toInt()));
        if (cancelAfter_ >= 0 && !cancelled_ && bytes_ >= cancelAfter_) {
            // Set before Cancel is called and never cleared, so a chunk that arrives later, also
            // after a resume, does not cancel again.
            cancelled_ = true;
            printLine(QStringLiteral("> Cancel after %1 bytes").arg(bytes_));
            if (!call("Cancel"))
                return;
            // Put off to the event loop, so that ResumeDownload is not called from inside the
            // control's own event; the control first returns from raising it.
            QTimer::singleShot(0, this, [this] { resumeOrGiveUp(); });
        }
    }

    // What a break means depends on the phase: during the size query it is no failure and the
    // download is tried anyway, while during the download it leads to a resume or to exit status
    // 1.
    void onDownloadBroken(int errCode) {
        printLine(QStringLiteral("DownloadBroken ErrCode=%1").arg(errCode));
        if (phase_ == Phase::SizeQuery) {
            // The server would not tell the size: the download tells it again.
            download();
            return;
        }
        QTimer::singleShot(0, this, [this] { resumeOrGiveUp(); });
    }

    void onDownloadComplete() {
        printLine(QStringLiteral("DownloadComplete"));
        QCoreApplication::exit(0);
    }

private:
    enum class Phase { SizeQuery, Download };

    void download() {
        // The phase must change before Download is called. If it still said SizeQuery, a broken
        // download would be taken for a failed size query and start over from here each time, past
        // the limit on resumes.
        phase_ = Phase::Download;
        printLine(QStringLiteral("> Download"));
        bytes_ = 0;
        call("Download");
    }

    // Cancels and breaks draw on the same count. Starting from a RetryCount of 0 that nothing else
    // changes, three calls raise it to 1, 2 and 3 and resume; the fourth finds 3 and exits with
    // status 1. Without --resume the first call gives up.
    void resumeOrGiveUp() {
        const int retries = control_->property("RetryCount").toInt();
        if (!resume_ || retries >= kMaxResumes) {
            QCoreApplication::exit(1);
            return;
        }
        // Stored before the method is called, so a resume that breaks at once is already counted.
        control_->setProperty("RetryCount", retries + 1);
        printLine(QStringLiteral("> ResumeDownload"));
        call("ResumeDownload");
    }

    QWidget* control_;
    qint64 cancelAfter_;
    bool resume_;
    bool cancelled_ = false;
    qint64 bytes_ = 0;
    Phase phase_ = Phase::SizeQuery;
};

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, because the platform plug-in is chosen
    // there. Without a display the offscreen one lets the program run, while a platform named by
    // the user is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvabel-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Downloads one file with the FileDownload control."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("URL"), QStringLiteral("http or https address of the file"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("local file that receives it"));
    const QCommandLineOption cancelAfter(QStringLiteral("cancel-after"),
                                         QStringLiteral("Cancel once BYTES bytes have arrived."),
                                         QStringLiteral("BYTES"));
    const QCommandLineOption resume(QStringLiteral("resume"),
                                    QStringLiteral("Resume after a cancel or a broken download."));
    parser.addOption(cancelAfter);
    parser.addOption(resume);
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // Stays -1 without the option, which Host reads as no cancel; 0 is a valid limit and cancels
    // at the first chunk.
    qint64 cancelBytes = -1;
    if (parser.isSet(cancelAfter)) {
        bool ok = false;
        cancelBytes = parser.value(cancelAfter).toLongLong(&ok);
        if (!ok || cancelBytes < 0) {
            printError(QStringLiteral("--cancel-after takes a number of bytes"));
            return 2;
        }
    }
    if (args.size() != 2) {
        std::fputs(parser.helpText().toUtf8().constData(), stderr);
        return 2;
    }

    QPluginLoader loader;
    QObject* library = nullptr;
    QString tried;
    // A file that exists but does not load is noted with its reason, and the next path is tried.
    // If tried is still empty after the loop without a library, none of the paths held a file, and
    // the message below says "not found".
    for (const QString& path : libraryCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        loader.setFileName(path);
        library = loader.instance();
        if (library)
            break;
        tried += QStringLiteral("\n  %1: %2").arg(path, loader.errorString());
    }
    if (!library) {
        printError(QStringLiteral("libKorvabel.so cannot be loaded%1")
                       .arg(tried.isEmpty() ? QStringLiteral(": not found") : tried));
        return 3;
    }
    // Qt puts the contents of the plug-in's JSON file under "MetaData"; the class is looked up
    // there before the library is asked to create one.
    const QJsonArray classes = loader.metaData()
                                   .value(QStringLiteral("MetaData"))
                                   .toObject()
                                   .value(QStringLiteral("Classes"))
                                   .toArray();
    bool listed = false;
    for (const auto& entry : classes)
        listed = listed ||
                 entry.toObject().value(QStringLiteral("Name")).toString() == QLatin1String("FileDownload");
    if (!listed) {
        printError(QStringLiteral("the library does not hold the class FileDownload"));
        return 3;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("korvabel-host"));
    window.resize(360, 40);
    QWidget* control = nullptr;
    // control stays null when the library has no such method as well as when it refuses the class,
    // so the one test below covers both.
    QMetaObject::invokeMethod(library, "createControl", Qt::DirectConnection, Q_RETURN_ARG(QWidget*, control),
                              Q_ARG(QString, QStringLiteral("FileDownload")), Q_ARG(QWidget*, &window));
    if (!control) {
        printError(QStringLiteral("the library cannot create a FileDownload"));
        return 3;
    }
    control->setGeometry(8, 8, 344, 24);
    control->setProperty("URL", args.at(0));
    // A relative FILE is resolved here against this program's working folder, so the control gets
    // a full path.
    control->setProperty("DownloadtoFile", QFileInfo(args.at(1)).absoluteFilePath());
    window.show();

    Host host(control, cancelBytes, parser.isSet(resume));
    // The text form of connect is needed because the control's class is not known when this is
    // compiled; a missing signal shows up as false at run time. The connections are made before
    // the start, so no event is missed.
    const bool connected =
        QObject::connect(control, SIGNAL(GetinfoCompleted()), &host, SLOT(onGetinfoCompleted())) &&
        QObject::connect(control, SIGNAL(DownloadComplete()), &host, SLOT(onDownloadComplete())) &&
        QObject::connect(control, SIGNAL(DownloadBroken(int)), &host, SLOT(onDownloadBroken(int))) &&
        QObject::connect(control, SIGNAL(ChunkCompleted()), &host, SLOT(onChunkCompleted()));
    if (!connected) {
        printError(QStringLiteral("the control does not raise the download events"));
        return 3;
    }
    // Queued rather than called, because QCoreApplication::exit() has no effect before the event
    // loop runs; a refusal in start() would otherwise leave the program waiting.
    QTimer::singleShot(0, &host, [&host] { host.start(); });
    const int status = app.exec();
    // Deleted while host and window still exist, so an event raised on the way out has a receiver.
    // Deleting a child also takes it off its parent's list, so window does not delete it a second
    // time.
    delete control;
    return status;
}

#include "main.moc"
