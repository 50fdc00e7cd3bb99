// Sending the report by e-mail and printing it on a dot-matrix printer.

#include "platform/report/Export.h"
#include "platform/report/PrintJob.h"
#include "platform/sys/PrivateFiles.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

namespace report {

namespace {

// The folders of the attachments handed to the mail program. The mail program reads an attachment
// after the hand-over returns, so each folder stays as long as the application object (the
// program), which removes them when it ends. Each folder is the user's own (0700) and lies in the
// user's runtime folder where there is one.
class AttachmentFolders : public QObject {
public:
    // The application's folders; created with the first attachment.
    static AttachmentFolders& of(QCoreApplication& application) {
        for (QObject* child : application.children())
            if (auto* folders = dynamic_cast<AttachmentFolders*>(child))
                return *folders;
        return *new AttachmentFolders(&application);
    }

    // A new empty folder that only the user may enter.
    QString create() {
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty() || !QFileInfo(base).isDir())
            base = QDir::tempPath();
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvolin-rapor-XXXXXX"));
        if (!dir->isValid() || !sys::makePrivateFolder(dir->path()))
            throw ReportError(QStringLiteral("e-posta eki için geçici klasör oluşturulamadı"));
        folders_.push_back(std::move(dir));
        return folders_.back()->path();
    }

private:
    explicit AttachmentFolders(QObject* application) : QObject(application) {
        setObjectName(QStringLiteral("tarvolinRaporEkKlasorleri"));
    }

    std::vector<std::unique_ptr<QTemporaryDir>> folders_; // removed with this object
};

} // namespace

QString MailExport::send(const PreparedReport& report, const PdfExport& pdf, WorkProgress& progress) const {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        throw ReportError(QStringLiteral("e-posta eki için uygulama yok"));
    const QDir dir(AttachmentFolders::of(*application).create());
    QString base = report.title.isEmpty() ? QStringLiteral("Rapor") : report.title;
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    const QString file = dir.filePath(base + QStringLiteral(".pdf"));
    pdf.exportTo(report, file, progress);
    sys::makePrivate(file);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        throw ReportError(
            QStringLiteral("e-posta programı bulunamadı (xdg-email yok). Rapor şuraya yazıldı: %1")
                .arg(file));
    const QString title = report.title.isEmpty() ? subject : report.title;
    if (!QProcess::startDetached(program,
                                 {QStringLiteral("--subject"), title, QStringLiteral("--attach"), file}))
        throw ReportError(
            QStringLiteral("e-posta programı başlatılamadı. Rapor şuraya yazıldı: %1").arg(file));
    return file;
}

QByteArray DotMatrixExport::encode(const PreparedReport& report, WorkProgress& progress) const {
    TextExport text;
    text.frames = graphicFrames;
    text.emptyLines = true;
    QString t = text.toText(report, progress);
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray utf8 = t.toUtf8();
    iconv_t cd = iconv_open("CP857//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    QByteArray out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // A character the code page cannot hold: print "?" and go on.
                if (outLeft > 0) {
                    *dst++ = '?';
                    --outLeft;
                }
                const unsigned char lead = static_cast<unsigned char>(*in);
                const size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                in += std::min(skip, inLeft);
                inLeft -= std::min(skip, inLeft);
            } else {
                break;
            }
        }
    }
    iconv_close(cd);
    out.resize(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

namespace {

// Sends `text` to the printer queue `printer` (empty: the default) as a raw job, the way a
// dot-matrix printer takes plain text. Throws ReportError naming the printer and the cause.
void printRawText(QByteArray text, const QString& printer, const QString& title) {
    const QString name = printer.isEmpty() ? defaultPrinterQueue() : printer;
    if (name.isEmpty())
        throw ReportError(QStringLiteral("sistemde varsayılan bir yazıcı yok"));
    QBuffer document(&text);
    document.open(QIODevice::ReadOnly);
    sendPrintJob(name, title, RawDocument, document);
}

} // namespace

void DotMatrixExport::print(const PreparedReport& report, const QString& printer,
                            WorkProgress& progress) const {
    printRawText(encode(report, progress), printer,
                 report.title.isEmpty() ? QStringLiteral("Rapor") : report.title);
}

} // namespace report
